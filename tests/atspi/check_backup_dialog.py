"""The backup's save dialog in the real app on a virtual display, as a user meets it: Qt's
widget dialog (no desktop portal answers on this bus) with the offered name and a Save
button, a typed relative name written in the folder it shows, a question before an existing
file is replaced, and the message that says where the backup went, with Open folder. Run by
run_checks.sh, which gives the app a home folder of its own. Leaves pictures of the dialog
and the message in /tmp/gui-backup-*.png."""
import os, subprocess, time

import atspi
from verdicts import check, pump_until, finish
import pyatspi

documents = os.path.join(os.environ['HOME'], 'Documents')


def picture(name):
    subprocess.run('xwd -root -silent | convert xwd:- png:/tmp/gui-backup-%s.png' % name,
                   shell=True)


alerts = []


def on_showing(event):
    try:
        if event.detail1 == 1 and event.source.getRoleName() == 'alert':
            alerts.append(event.source.name)
    except Exception:
        pass


def type_name(text):
    atspi.xdo('key', '--clearmodifiers', 'ctrl+a')
    atspi.xdo('type', '--delay', '20', text)
    time.sleep(0.3)
    atspi.xdo('key', 'Return')


pyatspi.Registry.registerEventListener(on_showing, 'object:state-changed:showing')
app = atspi.app()
atspi.press(atspi.wait_for(app, role='push button', contains='LANTERNMOTH', timeout=20))
atspi.wait_for(app, role='heading', name='Scene Order (Name):', timeout=20)
time.sleep(1)

atspi.click_at(*atspi.center(atspi.wait_for(app, role='push button', name='Back up…')))
dialog = atspi.wait_for(app, role='dialog', name='Back up the device', timeout=10)
time.sleep(1)
picture('dialog')
save = atspi.find_all(dialog, role='push button', name='Save')
check(len(save) == 1, 'the dialog\'s button says Save: %r' %
      [b.name for b in atspi.find_all(dialog, role='push button')])
name_box = [t for t in atspi.find_all(dialog, role='text')
            if (t.queryText().getText(0, -1) or '').endswith('.zip')]
offered = name_box[0].queryText().getText(0, -1) if name_box else ''
check(offered.startswith('LANTERNMOTH-media-ana-') and offered.endswith('.zip'),
      'it offers a name that says which device and when: %r' % offered)

type_name('mine.zip')
check(pump_until(lambda: any(a.startswith('Backed up ') for a in alerts), timeout=15),
      'the backup is announced %r' % alerts)
said = next((a for a in alerts if a.startswith('Backed up ')), '')
check(said.endswith('to ~/Documents/mine.zip.') and os.path.getsize(
    os.path.join(documents, 'mine.zip')) > 0, 'the typed name went where the dialog showed: %r' % said)
time.sleep(0.5)
picture('message')
check(len(atspi.find_all(app, role='push button', name='Open folder')) == 1,
      'the message offers Open folder')

# Again under the same name: the dialog asks, and No writes nothing.
before = os.path.getmtime(os.path.join(documents, 'mine.zip'))
time.sleep(9)  # the first message goes
atspi.click_at(*atspi.center(atspi.wait_for(app, role='push button', name='Back up…')))
atspi.wait_for(app, role='dialog', name='Back up the device', timeout=10)
time.sleep(1)
type_name('mine.zip')


def asked():
    """The question the dialog asks (Qt's message box), with everything it says."""
    for box in atspi.find_all(app, role='alert'):
        said = ' '.join(a.name or '' for a in atspi.walk(box))
        if 'already exists' in said:
            return box, said
    return None


pump_until(lambda: asked() is not None, timeout=10)
time.sleep(1.5)  # drawn
picture('replace')
question, said = asked() or (None, '')
check(question is not None and 'mine.zip already exists' in said and 'replace' in said,
      'it asks before replacing: %r' % said)
atspi.press(atspi.wait_for(question, role='push button', name='No'))
time.sleep(0.5)
cancel = atspi.wait_for(app, role='push button', name='Cancel', timeout=5)
atspi.press(cancel)
time.sleep(1)
check(os.path.getmtime(os.path.join(documents, 'mine.zip')) == before, 'No and Cancel wrote nothing')

finish()
