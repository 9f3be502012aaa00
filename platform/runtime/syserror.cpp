// SPDX-License-Identifier: GPL-3.0-or-later
#include "syserror.h"

namespace rt {

// Turns a file system's error code into one of the suite's failures, and a failure into the
// sentence a user reads. The two functions share no state: a caller may hand the result of the
// first to the second, or a SysError set elsewhere, such as FolderBusy, which no system code maps
// to. Only the number of the code is looked at, as an errno value, not its category.
SysError toSysError(const std::error_code& ec) {
    if (!ec)
        return SysError::None;
    switch (static_cast<std::errc>(ec.value())) {
    // ENOENT also comes for a missing folder on the way to the file, so that too is told as a file
    // not found.
    case std::errc::no_such_file_or_directory:
        return SysError::FileNotFound;
    case std::errc::not_a_directory:
        return SysError::PathNotFound;
    case std::errc::permission_denied:
    case std::errc::operation_not_permitted:
        return SysError::PermissionDenied;
    case std::errc::read_only_file_system:
        return SysError::ReadOnlyDisk;
    case std::errc::no_space_on_device:
        return SysError::DiskFull;
    case std::errc::filename_too_long:
    case std::errc::invalid_argument:
    case std::errc::is_a_directory:
        return SysError::BadFileName;
    // Every other code, an I/O error (EIO) for one, ends here, so that a failure is never taken
    // for None.
    default:
        return SysError::DeviceUnavailable;
    }
}

std::string sysErrorText(SysError e) {
    // There is no default, so that a compiler that checks switches over enums can point out a new
    // SysError without a text.
    switch (e) {
    case SysError::None:
        return "";
    case SysError::Overflow:
        return "Overflow";
    case SysError::OutOfMemory:
        return "Out of memory";
    case SysError::TypeMismatch:
        return "Type mismatch";
    case SysError::BadFileName:
        return "Bad file name or number";
    case SysError::FileNotFound:
        return "File not found";
    case SysError::DiskFull:
        return "Disk full";
    case SysError::InputPastEnd:
        return "Input past end of file";
    case SysError::DeviceUnavailable:
        return "Device unavailable";
    case SysError::PermissionDenied:
        return "Permission denied";
    case SysError::PathNotFound:
        return "Path not found";
    case SysError::FolderBusy:
        // Whoever may read the folder can hold its lock: a save, a backup, a script, a user who
        // may only read it.
        return "Another program holds this folder locked (a save, a backup or another user's "
               "program at work there): try again once it is done";
    case SysError::FolderBusyHere:
        return "This program is still saving files in this folder";
    case SysError::LinkNotFollowed:
        return "The name is a link that another user made: it is not followed";
    case SysError::ReadOnlyDisk:
        return "The disk is read-only: copy the project to a folder that can be written and "
               "save it there";
    case SysError::KeptOthersFile:
        return "You chose to keep the file another program wrote. Nothing was saved";
    case SysError::OthersFileMeanwhile:
        return "Another program wrote the file while this program was about to save it, and "
               "nothing was saved: save again";
    case SysError::SaveGivenUp:
        return "The save was given up as the program ended. Nothing was saved";
    case SysError::NotThisRun:
        return "The file was written by another program since this program wrote it: run this "
               "step again";
    }
    // Reached only by a value that is no enumerator, such as another number cast to SysError: each
    // enumerator returns above.
    return "Device unavailable";
}

} // namespace rt
