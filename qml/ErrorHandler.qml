pragma Singleton
import QtQuick

// Shows a failure's message as a red bar with "Dismiss" on the window's message host.
QtObject {
    // Set by the window once its message host exists.
    property Item host: null

    // `context` is the calling screen; a screen that is gone (or going) shows nothing.
    function showError(context, message) {
        if (!context || !context.parent || !host)
            return
        host.show(message, Theme.errorBar, "Dismiss")
    }
}
