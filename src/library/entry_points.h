// What the exported routines do, behind the C boundary: load, DBSyncXE, SetEmpresa,
// LibExit, and finding one of the library's own exports by name.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "db/connection.h"

namespace cobranca::library {

enum class LibraryState { Unloaded, Loaded, Connected, Released };

LibraryState State();

// Runs once when the plug-in is mapped: session object, short date format.
void LoadLibrary();

// "NAME=VALUE" lines (CR LF, LF or CR), split at the first "="; names case-insensitive.
std::map<std::string, std::string, db::CaseInsensitiveLess> ParseConnectionText(std::string_view text);

// The text arrives in the system's 8-bit code page (Windows-1252).
void DBSyncXE(std::string_view ansi_text);
void SetEmpresa(double company);
void LibExit();

// The UI control pack's initialise/finalise balance: 0 after a clean LibExit.
int ControlPackReferences();

// The anchor is the address of any routine of the plug-in; lookups search the
// module that holds it, by exact, case-sensitive name.
void SetExportAnchor(const void* anchor);
void* FindOwnExport(const std::string& name);

}  // namespace cobranca::library
