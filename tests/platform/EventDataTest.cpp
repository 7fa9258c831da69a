/*
 * Checks the data word attached to named events, and EventModify. The word is written through one
 * handle and read through another, or written in a child process and read in the parent, to show
 * that it follows the event's name. The parent must create its event before it starts the child,
 * since a named event lives only as long as some handle to it is open.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "kfuncs.h"

#include <cstdlib>

namespace {

const wchar_t kEventName[] = L"SaldovikTestEventData";

// Opens the named event of the test, sets it with each data word in turn, and exits.
int SetEventTwice(int argc, char** argv)
{
    // The parent already holds an event of this name, so this opens that one instead of making a
    // new one.
    HANDLE ev = CreateEventW(nullptr, FALSE, FALSE, kEventName);
    if (!ev)
        return 2;
    for (int i = 0; i < argc; ++i) {
        // The return codes 2 and 3 tell the parent whether opening or signalling failed.
        if (!SetEventData(ev, static_cast<DWORD>(strtoul(argv[i], nullptr, 10))) || !EventModify(ev, EVENT_SET))
            return 3;
    }
    CloseHandle(ev);
    return 0;
}
ChildRole setEventTwice("set-event-data", SetEventTwice);

TEST(EventData, TwoSignalsFromAnotherProcessArePolledOnceWithTheSecondData)
{
    HANDLE ev = CreateEventW(nullptr, FALSE, FALSE, kEventName);
    ASSERT_NE(ev, nullptr);

    ASSERT_EQ(RunChild("set-event-data", { "7", "42" }), 0);

    EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_OBJECT_0);
    EXPECT_EQ(GetEventData(ev), 42u);
    EXPECT_EQ(WaitForSingleObject(ev, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "auto-reset: one wait per burst";
    CloseHandle(ev);
}

TEST(EventData, BelongsToTheNameNotTheHandle)
{
    HANDLE a = CreateEventW(nullptr, FALSE, FALSE, kEventName);
    HANDLE b = OpenEventW(EVENT_ALL_ACCESS, FALSE, kEventName);
    HANDLE other = CreateEventW(nullptr, FALSE, FALSE, L"SaldovikTestEventDataOther");
    ASSERT_TRUE(a && b && other);

    ASSERT_TRUE(SetEventData(a, 0x12345678));
    // A second name with its own word shows that the two values do not overwrite each other.
    ASSERT_TRUE(SetEventData(other, 5));
    EXPECT_EQ(GetEventData(b), 0x12345678u);
    EXPECT_EQ(GetEventData(other), 5u);
    CloseHandle(a);
    CloseHandle(b);
    CloseHandle(other);
}

TEST(EventData, UnnamedEventsAndBadHandlesCarryNoData)
{
    HANDLE unnamed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    EXPECT_FALSE(SetEventData(unnamed, 1));
    // Zero is the answer for no data, so a caller cannot tell it from a stored zero.
    EXPECT_EQ(GetEventData(unnamed), 0u);
    EXPECT_FALSE(SetEventData(nullptr, 1));
    EXPECT_EQ(GetEventData(INVALID_HANDLE_VALUE), 0u);
    CloseHandle(unnamed);
}

TEST(EventModify, SetsResetsAndRefusesUnknownOperations)
{
    // Manual reset: the successful wait leaves the event set, so the timeout further down can only
    // come from EVENT_RESET.
    HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(EventModify(ev, EVENT_SET));
    EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_OBJECT_0);
    ASSERT_TRUE(EventModify(ev, EVENT_RESET));
    EXPECT_EQ(WaitForSingleObject(ev, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_FALSE(EventModify(ev, 99));
    CloseHandle(ev);
}

}  // namespace
