import QtQuick
import QtQuick.Controls
import LanternMoth

// Eject from a device's screen: unsaved changes are asked about first (the question for
// leaving), a save or restore under way is waited for, and once the device is ejected the
// screen goes back to the home screen (unless it was changed meanwhile).
QtObject {
    id: pageEject

    required property Item page
    property bool waiting: false

    function start() {
        page.requestLeave(() => {
            pageEject.waiting = true
            pageEject.ejectWhenIdle()
        })
    }

    function ejectWhenIdle() {
        if (!waiting || (page.order !== null && page.order.isSaving) || page.backupActions.busy)
            return
        waiting = false
        DeviceEject.eject(page.devicePath, page.deviceTitle)
    }

    readonly property list<QtObject> watches: [
        Connections {
            target: pageEject.page.order
            function onIsSavingChanged() { pageEject.ejectWhenIdle() }
        },
        Connections {
            target: pageEject.page.backupActions
            function onBusyChanged() { pageEject.ejectWhenIdle() }
        },
        Connections {
            target: DeviceEject
            function onEjected(path) {
                const page = pageEject.page
                // Changes made while the eject ran stay on the screen, which says that the
                // device is gone: they are saved once it is plugged back in.
                if (path === page.devicePath && page.StackView.status === StackView.Active
                        && !page.hasUnsavedChanges)
                    page.StackView.view.pop()
            }
        }
    ]
}
