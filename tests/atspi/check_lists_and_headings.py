"""What a screen reader meets on the device screen's lists and titles, through AT-SPI: the
screens' titles and sections are headings, the available scenes' list is one focusable
object and one stop of the Tab key (not one per row), and the keyboard's row in it is the
focused object, which the arrows move. Run by run_checks.sh, which lists two devices named
LANTERNMOTH."""
import time

import atspi
from verdicts import check, finish
import pyatspi


def state(acc, which):
    try:
        return acc.getState().contains(which)
    except Exception:
        return False


def focused(root):
    return [a for a in atspi.walk(root) if state(a, pyatspi.STATE_FOCUSED)]


def wait_until(condition, timeout=10):
    end = time.time() + timeout
    while time.time() < end:
        if condition():
            return True
        time.sleep(0.2)
    return False


app = atspi.app()
atspi.wait_for(app, role='push button', contains='LANTERNMOTH', timeout=20)
headings = [h.name for h in atspi.find_all(app, role='heading')]
check('Welcome!' in headings and 'LANTERNMOTH\u2122' in headings,
      'home screen: its title and greeting are headings %r' % headings)

atspi.press(atspi.find_all(app, role='push button', contains='LANTERNMOTH')[0])
order_heading = atspi.wait_for(app, role='heading', name='Scene Order (Name):', timeout=20)
time.sleep(2)
# Below the fold of a window this size: in the tree, not on screen.
headings = [h.name for h in atspi.find_all(app, role='heading', visible=False)]
check('Scene Order (Name):' in headings and 'Available Scenes:' in headings
      and any('LANTERNMOTH' in h for h in headings),
      "device's screen: its title and both sections are headings %r" % headings)

panel = atspi.wait_for(app, role='list', name='Available scenes', visible=False)
rows = atspi.find_all(panel, role='list item', visible=False)
# Qt calls every label and button focusable, Tab stop or not: what tells a list that is one
# stop is that its rows are not focusable one by one, and that one Tab goes in and one out.
check(state(panel, pyatspi.STATE_FOCUSABLE) and len(rows) > 3
      and not [r for r in rows if state(r, pyatspi.STATE_FOCUSABLE)],
      'the available scenes are one focusable list, not %d focusable rows' % len(rows))

# Ctrl+F goes to the filter field, and one Tab from there into the list.
atspi.click_at(*atspi.center(order_heading))  # the window takes the keys once clicked
atspi.xdo('key', 'ctrl+f')
check(wait_until(lambda: any(a.name == 'Filter available scenes' for a in focused(app))),
      'Ctrl+F puts the focus on the filter %r' % [a.name for a in focused(app)])
atspi.xdo('key', 'Tab')
check(wait_until(lambda: any(a.getRoleName() == 'list item' for a in focused(panel))),
      'Tab from the filter puts the focus on a row %r' % [a.name for a in focused(app)])
first = [a.name for a in focused(panel)]
atspi.xdo('key', 'Down')
check(wait_until(lambda: [a.name for a in focused(panel)] not in ([], first)),
      'Down moves the focus to the next row: %r, then %r'
      % (first, [a.name for a in focused(panel)]))
atspi.xdo('key', 'Tab')
check(wait_until(lambda: not focused(panel)),
      'one more Tab leaves the list: %r' % [a.name for a in focused(app)])

finish()
