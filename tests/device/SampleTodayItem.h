// The test fixture item's contract with the Today screen's tests.
//
// Each item reads its behaviour from, and records every call of the shell in, the key
// SAMPLE_ITEM_KEY\<item name> under HKEY_CURRENT_USER:
//   set by the test   "Color" fill colour, "Cyp" the height to report, "KeepUpDown" 1 to
//                     keep up/down for itself, "ReloadOnAction" 1 to ask for a reload and
//                     keep running its own message loop while the action is handled,
//                     "MenuOnAction" 1 to open a popup menu on the action key: Один,
//                     separator, Два, Три (commands 11, 12, 13) and the submenu Ещё with
//                     Четыре and Пять (14, 15)
//   counters          "Init", "Polls", "NullPolls", "Received", "Lost", "Actions",
//                     "Destroyed", "DestroyedInLoop", "LoopEnded", "OptionsInit",
//                     "OptionsClosed", "Paints", "Taps"
//   last values       "InitName", "PollName", "ParentClass", "Navigation" (virtual keys,
//                     each followed by a comma), "Top", "Height", "ParentWidth",
//                     "ParentHeight", "TextColor", "HighlightColor", "Watermark00",
//                     "Watermark35" (wallpaper pixels at (0,0) and (3,5)),
//                     "LastPaintSelected", "OptionsItem", "TapX", "TapY", "HeldMs" (how
//                     long the button stayed down after the press), "MenuShown",
//                     "MenuChoice" (0 when closed without a choice)
#pragma once

#define SAMPLE_ITEM_KEY L"Software\\SaldovikTest\\TodayItems"
#define SAMPLE_OPTIONS_TITLE L"Sample options"
