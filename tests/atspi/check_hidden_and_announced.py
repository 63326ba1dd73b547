"""What a screen reader meets on the home screen and a device's screen, through AT-SPI:
nothing hidden is in the tree, the two same-named devices are told apart, and the
"Unsaved changes" tag and the message after a save are alerts that are reported as they
appear. Run by run_checks.sh, which lists two devices named LANTERNMOTH."""
import time

import atspi
from verdicts import check, pump_until, finish
import pyatspi


def hidden_nodes(app):
    """Nodes in the tree that the app does not show: Qt gives them no place on screen."""
    found = []
    for acc in atspi.walk(app):
        if acc is app:
            continue
        try:
            e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            placed = e.width > 0 and e.height > 0
        except NotImplementedError:
            placed = False
        if not placed:
            found.append('%s %r' % (acc.getRoleName(), acc.name))
    return found


# Alerts that become showing, as a screen reader hears of them.
alerts = []


def on_showing(event):
    try:
        if event.detail1 == 1 and event.source.getRoleName() == 'alert':
            alerts.append(event.source.name)
    except Exception:
        pass


pyatspi.Registry.registerEventListener(on_showing, 'object:state-changed:showing')
app = atspi.app()
atspi.wait_for(app, role='push button', contains='LANTERNMOTH', timeout=20)
time.sleep(1)
buttons = sorted(t.name for t in atspi.find_all(app, role='push button', contains='LANTERNMOTH'))
tiles = [name for name in buttons if not name.startswith('Actions for ')]
check(len(tiles) == 2 and len(set(tiles)) == 2 and all(' \u2014 /' in t for t in tiles),
      'the two devices are told apart: %r' % tiles)
check(sorted('Actions for ' + t for t in tiles) == [n for n in buttons if n not in tiles],
      "each device's menu button names its device: %r" % buttons)
hidden = hidden_nodes(app)
check(not hidden, 'home screen: nothing hidden in the tree %r' % hidden)

atspi.press(atspi.find_all(app, role='push button', contains='LANTERNMOTH')[0])
atspi.wait_for(app, role='heading', name='Scene Order (Name):', timeout=20)
arm = atspi.wait_for(app, role='push button', name='Arm entry 1 for deletion', timeout=20)
time.sleep(2)
hidden = hidden_nodes(app)
check(not hidden, "device's screen: nothing hidden in the tree %r" % hidden)

atspi.press(arm)
atspi.press(atspi.wait_for(app, role='push button', name='Delete entry 1'))
check(pump_until(lambda: 'Unsaved changes' in alerts), '"Unsaved changes" announced %r' % alerts)
atspi.press(atspi.wait_for(app, role='push button', name='Save'))
check(pump_until(lambda: 'Scene order saved successfully!' in alerts),
      'the save message announced %r' % alerts)
# Once the message has gone, nothing of it (or of the unsaved line) stays in the tree.
pump_until(lambda: not atspi.find_all(app, role='alert', visible=False), timeout=8)
hidden = hidden_nodes(app)
check(not hidden, 'after the save: nothing hidden in the tree %r' % hidden)

finish()
