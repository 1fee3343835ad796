#include "MVLib/K_Procs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the order in which items are freed.
struct Tracked : TObject
{
    Tracked(int id, std::vector<int> &log) : id(id), log(log) {}
    ~Tracked() override { log.push_back(id); }
    int id;
    std::vector<int> &log;
};

struct ObjListTest : testing::Test
{
    std::vector<int> freed;
    std::vector<Tracked *> items;
    TObjList list;

    void Fill(int n)
    {
        for (int i = 0; i < n; ++i) {
            items.push_back(new Tracked(i, freed));
            list.Add(items.back());
        }
    }
};

TEST(NumberObjects, ConstructionSetsTags)
{
    TZahl z(2.5, 7);
    EXPECT_EQ(z.x, 2.5);
    EXPECT_EQ(z.Tag1, 7);
    EXPECT_EQ(z.Tag2, -1);
    TComplex c(1, 2, 3);
    EXPECT_EQ(c.z, (Complex{1, 2}));
    EXPECT_EQ(c.Tag2, -1);
    TComplex c2(Complex{4, 5}, 6);
    EXPECT_EQ(c2.z, (Complex{4, 5}));
    TNumberClass n(8, 9);
    EXPECT_EQ(n.Tag2, 9);
}

TEST_F(ObjListTest, ClearFreesInOrderWhenOwning)
{
    Fill(3);
    EXPECT_TRUE(list.OwnsObjects());
    list.Clear();
    EXPECT_EQ(freed, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
}

TEST_F(ObjListTest, NotOwningKeepsItemsOnClearButFreeObjectStillFrees)
{
    Fill(3);
    list.Set_OwnsObjects(false);
    list.FreeObject(1);
    EXPECT_EQ(freed, (std::vector<int>{1}));
    list.Clear();
    EXPECT_EQ(freed, (std::vector<int>{1}));
    delete items[0];
    delete items[2];
}

TEST_F(ObjListTest, FreeObjectsFromTheEnd)
{
    Fill(5);
    list.FreeObjects(2);
    EXPECT_EQ(freed, (std::vector<int>{4, 3, 2}));
    EXPECT_EQ(list.Count(), 2);
    list.FreeObjects(-3);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(ObjListTest, IgnoresWhatIsNotInTheList)
{
    Fill(2);
    Tracked outsider(99, freed);
    list.FreeObj(&outsider);
    list.FreeObj(nullptr);
    list.DeleteObj(nullptr);
    list.DeleteObj(&outsider);
    list.FreeObject(-1);
    list.FreeObject(2);
    EXPECT_TRUE(freed.empty());
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(ObjListTest, DeleteReleasesWithoutFreeing)
{
    Fill(3);
    list.DeleteObj(items[1]);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_TRUE(freed.empty());
    list.FreeObj(items[2]);
    EXPECT_EQ(freed, (std::vector<int>{2}));
    list.DeleteAll();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(freed, (std::vector<int>{2}));
    delete items[0];
    delete items[1];
}

TEST_F(ObjListTest, DestructionFreesOwnedItems)
{
    std::vector<int> log;
    {
        TObjList owned;
        owned.Add(new Tracked(1, log));
        owned.Add(new Tracked(2, log));
    }
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
}

TEST_F(ObjListTest, IndexesAreChecked)
{
    Fill(2);
    EXPECT_EQ(list.ItemAs<Tracked>(1)->id, 1);
    EXPECT_EQ(static_cast<Tracked *>(list.Last())->id, 1);
    EXPECT_THROW(list.Items(2), ERangeError);
    EXPECT_THROW(list.Delete(-1), ERangeError);
    EXPECT_THROW(list.Insert(3, nullptr), ERangeError);
    list.Move(0, 1);
    EXPECT_EQ(list.ItemAs<Tracked>(0)->id, 1);
    EXPECT_EQ(list.Copy(), nullptr);
}

TEST(WriteCounter, CountsAndKeepsNothing)
{
    TStream_WriteCounter counter;
    const char data[100] = {};
    counter.write(data, 4);
    counter.write(data, 8);
    counter.write(data, 100);
    EXPECT_EQ(counter.NumBytes, 112);
    char buffer[4];
    EXPECT_LE(counter.read(buffer, 4), 0);
}

} // namespace
