/*
 * Implements a list of raw pointers, an owning layer over it, and a write-only stream that adds up
 * byte counts. Access to a list slot is range-checked before the vector is touched, and removal
 * only closes the gap. The owning list puts destruction on top: it frees an object through
 * FreeItem, then lets the base list drop the slot.
 */
#include "MVLib/K_Procs.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TMyList

void TMyList::CheckIndex(int32_t index) const
{
    if (index < 0 || index >= Count())
        throw ERangeError();
}

void *TMyList::Get(int32_t index) const
{
    CheckIndex(index);
    return FItems[size_t(index)];
}

void TMyList::Put(int32_t index, void *item)
{
    CheckIndex(index);
    FItems[size_t(index)] = item;
}

int32_t TMyList::Add(void *item)
{
    FItems.push_back(item);
    return Count() - 1;
}

void TMyList::Insert(int32_t index, void *item)
{
    // Count() itself is allowed here and appends; Get, Put and Delete stop at Count() - 1.
    if (index < 0 || index > Count())
        throw ERangeError();
    FItems.insert(FItems.begin() + index, item);
}

void TMyList::Delete(int32_t index)
{
    CheckIndex(index);
    FItems.erase(FItems.begin() + index);
}

int32_t TMyList::IndexOf(const void *item) const
{
    // Finds the first match, so with duplicates Remove drops only the earliest one.
    const auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : int32_t(it - FItems.begin());
}

int32_t TMyList::Remove(const void *item)
{
    const int32_t index = IndexOf(item);
    if (index >= 0)
        Delete(index);
    return index;
}

void TMyList::Exchange(int32_t i, int32_t j)
{
    CheckIndex(i);
    CheckIndex(j);
    std::swap(FItems[size_t(i)], FItems[size_t(j)]);
}

void TMyList::Move(int32_t from, int32_t to)
{
    if (from == to)
        return;
    // The target index counts after the removal: Move(0, 2) on A B C gives B C A.
    void *item = Get(from);
    Delete(from);
    Insert(to, item);
}

void TMyList::Clear()
{
    FItems.clear();
    FItems.shrink_to_fit();
}

// ---------------------------------------------------------------------------
// TObjList

TObjList::~TObjList()
{
    // Virtual calls in a base destructor no longer reach a descendant, so a class with its own
    // FreeItem must call Clear in its own destructor.
    TObjList::Clear();
}

void TObjList::Clear()
{
    if (FOwnsObjects) {
        // An item's destructor may look at the list; free first, then empty it.
        for (int32_t i = 0; i < Count(); ++i)
            FreeItem(Items(i));
    }
    TMyList::Clear();
}

void TObjList::DeleteAll()
{
    TMyList::Clear();
}

void TObjList::FreeObject(int32_t aIndex)
{
    if (aIndex < 0 || aIndex >= Count())
        return;
    TObject *item = Items(aIndex);
    FreeItem(item);
    Delete(aIndex);
}

void TObjList::FreeObj(TObject *aObject)
{
    // An object that is not in the list gives index -1, which FreeObject ignores, so it is not
    // deleted.
    if (aObject != nullptr)
        FreeObject(IndexOf(aObject));
}

void TObjList::DeleteObj(TObject *aObject)
{
    if (aObject != nullptr)
        Remove(aObject);
}

void TObjList::FreeObjects(int32_t aFirstIndex)
{
    // The Count() > 0 test ends the loop when aFirstIndex is negative.
    while (Count() - 1 >= aFirstIndex && Count() > 0)
        FreeObject(Count() - 1);
}

void TObjList::FreeItem(TObject *item)
{
    delete item;
}

// ---------------------------------------------------------------------------
// TStream_WriteCounter

TStream_WriteCounter::TStream_WriteCounter()
{
    // QIODevice refuses writes while closed, so the counter opens itself.
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 TStream_WriteCounter::readData(char *, qint64)
{
    return 0;
}

qint64 TStream_WriteCounter::writeData(const char *, qint64 count)
{
    NumBytes = Int_Add(NumBytes, Int64_ToInt(count));
    return count;
}
