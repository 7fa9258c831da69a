// Where the emulated handheld keeps the state its services share. Each device (a Wine
// prefix) has its own C: drive, so these paths are per device.
#pragma once

// Outgoing SMS handed to the device's SMS network: one file per message, written under a
// temporary name and renamed in whole. The folder exists while a network is attached.
#define DEVICE_SMS_OUTBOX L"C:\\Handheld\\Network\\Outbox"

// The user's documents ("\My Documents" of the handheld), where the file dialogs start.
#define DEVICE_DOCUMENTS L"C:\\My Documents"
