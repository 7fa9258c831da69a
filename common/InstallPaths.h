// Where the installation puts the system's files on the handheld, and their names. The
// registrations (Today item, rule client) and the defaults of the settings point here.
#pragma once

#define INSTALL_FOLDER      L"\\Program Files\\Zarnik\\Saldovik\\"
#define SALDOVIK_DLL_PATH   INSTALL_FOLDER L"Saldovik.dll"
#define ICON_DEFAULT_PATH   INSTALL_FOLDER L"icon.gif"
#define DEFAULT_WAV_PATH    INSTALL_FOLDER L"money.wav"
// The configuration program, started from the library's own folder.
#define CONFIG_PROGRAM_FILE L"Cfg.exe"
