"""The order list as a screen reader meets it, through AT-SPI: one focusable entry for the
whole list (its badges and edit controls are pressable but no stops of their own), and a
selection made with Shift+Down announced on the entry the keyboard lands on ("3 of 12
selected") and shown above the list. Run by run_checks.sh, which lists two devices."""
import time

import atspi
from verdicts import check, pump_until, finish
import pyatspi


# What a screen reader hears as the focus moves: the focused object's name, description
# and whether it says it is selected.
heard = []


def on_focus(event):
    try:
        if event.detail1 == 1:
            acc = event.source
            heard.append((acc.name, acc.description,
                          acc.getState().contains(pyatspi.STATE_SELECTED)))
    except Exception:
        pass


def focusable_in(root):
    """What in `root` takes the keyboard. Qt calls every static text focusable, for a screen
    reader's reading by line; labels are left out here."""
    found = []
    for acc in atspi.walk(root):
        if acc is root or acc.getRoleName() == 'label':
            continue
        try:
            if acc.getState().contains(pyatspi.STATE_FOCUSABLE):
                found.append('%s %r' % (acc.getRoleName(), acc.name))
        except Exception:
            pass
    return found


pyatspi.Registry.registerEventListener(on_focus, 'object:state-changed:focused')
app = atspi.app()
atspi.press(atspi.wait_for(app, role='push button', contains='LANTERNMOTH', timeout=20))
order = atspi.wait_for(app, role='list', name='Scene order', timeout=20)
atspi.wait_for(order, role='list item', timeout=20)
time.sleep(2)
entries = atspi.find_all(order, role='list item', visible=False)
count = len(entries)
focusable = focusable_in(order)
check(len(focusable) == 1 and focusable[0].startswith('list item'),
      'one focusable in the order list: %r' % focusable)
check(atspi.find_all(order, role='push button', name='Arm entry 1 for deletion'),
      "the first entry's badge is still there to press")

# A click puts the keyboard on the second entry (and gives the window the X focus); two
# Shift+Down select it and the two below.
x, y = atspi.center(atspi.find_all(order, role='list item')[1])
atspi.click_at(x + 120, y)
atspi.xdo('key', 'shift+Down')
time.sleep(0.3)
atspi.xdo('key', 'shift+Down')
summary = '3 of %d selected' % count
check(pump_until(lambda: any(d == summary and selected for _, d, selected in heard)),
      'the selection announced on the focused entry: %r' % heard[-3:])
check(atspi.find_all(app, role='label', name=summary), 'the selection shown above the list')
chosen = [e.name for e in atspi.find_all(order, role='list item')
          if e.getState().contains(pyatspi.STATE_SELECTED)]
check(len(chosen) == 3 and chosen[0].startswith('2: '), 'three entries selected: %r' % chosen)
check(order.description == summary, 'the list says it too: %r' % order.description)
focusable = focusable_in(order)
check(len(focusable) == 1 and focusable[0].startswith("list item '4: "),
      'still one focusable, the entry the keyboard is on: %r' % focusable)

finish()
