/*
 * Turns the outcome of an eject into the one sentence shown to the user. A switch picks the
 * sentence from the way the eject ended; the busy case puts the program names together with the
 * list helper, and the general failure falls out of the switch to the last return.
 */
#include "device/eject_words.h"

namespace lanternmoth {

std::string joinedNames(const std::vector<std::string>& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        // The separator goes before each name but the first: for three names, i = 1 adds ", " and
        // i = 2 adds " and ". No names give an empty text.
        if (i > 0)
            text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

std::string ejectMessage(const std::string& title, const EjectResult& result) {
    switch (result.end) {
        case EjectEnd::Ejected:
            return title + " can now be safely removed.";
        case EjectEnd::Busy:
            // Without names the joined list would be empty and leave a hole in the sentence, so
            // the wording changes.
            if (result.programs.empty())
                return title + " is in use by another program and cannot be ejected.";
            return title + " is in use by " + joinedNames(result.programs) +
                   " and cannot be ejected.";
        case EjectEnd::NotAuthorized:
            return title + " was not ejected: the system does not allow you to eject it.";
        case EjectEnd::Cancelled:
            return title + " was not ejected: the system's question was cancelled.";
        case EjectEnd::NoEjectService:
            return "Eject is not available here; use your file manager.";
        case EjectEnd::NotEjectable:
            return title + " is not a drive this system can eject; use your file manager.";
        case EjectEnd::NotAMountPoint:
            return title + " is not a mounted drive, so there is nothing to eject.";
        case EjectEnd::StillWriting:
            return title +
                   " is still being read or written by this app; try Eject again in a "
                   "moment.";
        case EjectEnd::FlushFailed:
            return title + " was not ejected: its files could not be written out (" +
                   result.detail + ").";
        // Leaves the switch for the general sentence below, which ends in a plain full stop when
        // there is no detail.
        case EjectEnd::Failed:
            break;
    }
    return title + " could not be ejected" +
           (result.detail.empty() ? std::string(".") : ": " + result.detail + ".");
}

}  // namespace lanternmoth
