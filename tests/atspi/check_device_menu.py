"""A device's menu as a screen reader meets it: each tile's "Actions for …" button opens, by
the reader's own press, the device's menu, which for a plain folder (run_checks.sh makes the
devices as folders) offers Open in file manager and no Eject. Run by run_checks.sh."""
import time

import atspi
from verdicts import check, finish


app = atspi.app()
button = atspi.wait_for(app, role='push button', contains='Actions for LANTERNMOTH', timeout=20)
time.sleep(1)
atspi.press(button)
try:
    atspi.wait_for(app, role='menu item', name='Open in file manager', timeout=5)
    opened = True
except Exception:
    opened = False
check(opened, 'the press opens the menu with "Open in file manager"')
items = sorted(i.name for i in atspi.find_all(app, role='menu item'))
check(items == ['Open in file manager'], 'a plain folder offers no Eject: %r' % items)
atspi.xdo('key', 'Escape')

finish()
