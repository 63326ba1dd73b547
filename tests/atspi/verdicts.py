"""What every screen-reader check shares: its verdicts, printed one per line ("ok" or
"FAIL", which run_checks.sh reads), and waiting for what the app says over the bus."""
import sys, time

from gi.repository import GLib

failures = []


def check(ok, what):
    print(('ok    ' if ok else 'FAIL  ') + what)
    if not ok:
        failures.append(what)


def pump_until(condition, timeout=10):
    """Runs the bus's events (those a check listens for) until `condition` holds."""
    context = GLib.MainContext.default()
    end = time.time() + timeout
    while time.time() < end:
        while context.pending():
            context.iteration(False)
        if condition():
            return True
        time.sleep(0.05)
    return False


def finish():
    sys.exit(1 if failures else 0)
