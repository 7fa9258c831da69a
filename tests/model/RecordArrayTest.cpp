/*
 * Exercises CRecordArray through appending, removing, indexing and emptying, with small records
 * and with records of a megabyte. Cases that may end or crash the process run in a child started
 * by RunChild, which finds its function by the name given to a ChildRole, and the test judges the
 * exit code.
 */
#include <gtest/gtest.h>

#include "RecordArray.h"
#include "TestSupport.h"

namespace {

struct Rec {
    int n;
    WCHAR text[4];
};

TEST(RecordArray, AppendsRemovesAndEmpties)
{
    CRecordArray<Rec> list;
    EXPECT_EQ(list.GetCount(), 0);
    for (int i = 0; i < 4; ++i)
        list.Append(Rec{ i, L"ab" });
    ASSERT_EQ(list.GetCount(), 4);

    // Removal closes the gap and keeps the order: 0,1,2,3 becomes 0,2,3, with the text moving
    // along with its number.
    list.Remove(1);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list[0].n, 0);
    EXPECT_EQ(list[1].n, 2);
    EXPECT_EQ(list[2].n, 3);
    EXPECT_STREQ(list[2].text, L"ab");

    list.Remove(2);
    list.Remove(0);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list[0].n, 2);
    list.Remove(0);
    EXPECT_EQ(list.GetCount(), 0);

    // The list was just brought down to zero by Remove, so this also shows that it can be filled
    // again.
    list.Append(Rec{ 9, L"" });
    list.Empty();
    EXPECT_EQ(list.GetCount(), 0);
}

int IndexOutside(int, char** argv)
{
    CRecordArray<Rec> list;
    list.Append(Rec{ 1, L"" });
    // The arguments start at argv[0]; no program name comes before them.
    const int index = atoi(argv[0]);
    if (argv[1][0] == 'r')
        list.Remove(index);
    else
        (void)list[index].n;
    return 0;  // not reached for an index outside the array
}
ChildRole indexOutside("record-array-index", IndexOutside);

// The list in the child has one record, so 1 is the first index past the end and -1 lies before
// the start. Index 0 is the control: its exit code 0 shows that the child runs normally.
TEST(RecordArray, AnIndexOutsideEndsTheProcessWithCodeOne)
{
    EXPECT_EQ(RunChild("record-array-index", { "1", "read" }), 1);
    EXPECT_EQ(RunChild("record-array-index", { "-1", "read" }), 1);
    EXPECT_EQ(RunChild("record-array-index", { "1", "remove" }), 1);
    EXPECT_EQ(RunChild("record-array-index", { "0", "read" }), 0);
}


// Records large enough that the heap hands each block its own pages and gives them back
// when the block moves: reading the old block after the growth faults.
struct Page {
    BYTE bytes[1 << 20];
};

int AppendOwnElements(int, char**)
{
    CRecordArray<Page> list;
    // Kept on the heap because a megabyte could exhaust the stack, and outside the list as a
    // reference copy that growth cannot move.
    Page* first = new Page;
    // The pattern runs through all 256 byte values, so a zeroed or uniformly filled block cannot
    // match it.
    for (size_t i = 0; i < sizeof(first->bytes); ++i)
        first->bytes[i] = static_cast<BYTE>(i * 7 + 1);
    list.Append(*first);
    list.Append(list[0]);
    list.Append(list[1]);
    list.Append(list[0]);
    const bool same = list.GetCount() == 4 && memcmp(list[1].bytes, first->bytes, sizeof(first->bytes)) == 0
                      && memcmp(list[2].bytes, first->bytes, sizeof(first->bytes)) == 0
                      && memcmp(list[3].bytes, first->bytes, sizeof(first->bytes)) == 0;
    delete first;
    // 3 keeps a wrong copy distinct from 1, the code for an index outside the array.
    return same ? 0 : 3;
}
ChildRole appendOwn("record-array-append-own", AppendOwnElements);

TEST(RecordArray, AppendsACopyOfItsOwnElement)
{
    // In a child: before the mend this read freed pages and crashed.
    EXPECT_EQ(RunChild("record-array-append-own", {}), 0);
}

// At step i the list has i + 1 records, so list[i] is its last one and the source lies in the
// block that may have to grow.
TEST(RecordArray, AppendOfItsOwnElementKeepsEveryValue)
{
    CRecordArray<Rec> list;
    list.Append(Rec{ 5, L"xy" });
    for (int i = 0; i < 6; ++i)
        list.Append(list[i]);
    ASSERT_EQ(list.GetCount(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(list[i].n, 5);
        EXPECT_STREQ(list[i].text, L"xy");
    }
}

}  // namespace
