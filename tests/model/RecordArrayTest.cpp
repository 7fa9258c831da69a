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

    list.Append(Rec{ 9, L"" });
    list.Empty();
    EXPECT_EQ(list.GetCount(), 0);
}

int IndexOutside(int, char** argv)
{
    CRecordArray<Rec> list;
    list.Append(Rec{ 1, L"" });
    const int index = atoi(argv[0]);
    if (argv[1][0] == 'r')
        list.Remove(index);
    else
        (void)list[index].n;
    return 0;  // not reached for an index outside the array
}
ChildRole indexOutside("record-array-index", IndexOutside);

TEST(RecordArray, AnIndexOutsideEndsTheProcessWithCodeOne)
{
    EXPECT_EQ(RunChild("record-array-index", { "1", "read" }), 1);
    EXPECT_EQ(RunChild("record-array-index", { "-1", "read" }), 1);
    EXPECT_EQ(RunChild("record-array-index", { "1", "remove" }), 1);
    EXPECT_EQ(RunChild("record-array-index", { "0", "read" }), 0);
}

}  // namespace
