#pragma once
// General objects of the library: boxed numbers for object lists, a pointer list
// with two tags, the owning object list, and a stream that only counts bytes.

#include "MVLib/K_Utils.h"

#include <QIODevice>

#include <cstdint>
#include <vector>

// A number in an object list, with two tags free for its owner.
class TNumberClass : public TObject
{
public:
    TNumberClass(intptr_t aTag1, intptr_t aTag2) : Tag1(aTag1), Tag2(aTag2) {}
    intptr_t Tag1;
    intptr_t Tag2;
};

class TZahl : public TNumberClass
{
public:
    TZahl(double ax, intptr_t aTag1) : TNumberClass(aTag1, -1), x(ax) {}
    double x;
};

class TComplex : public TNumberClass
{
public:
    TComplex(double x, double y, intptr_t aTag1) : TNumberClass(aTag1, -1), z{x, y} {}
    TComplex(const Complex &az, intptr_t aTag1) : TNumberClass(aTag1, -1), z(az) {}
    Complex z;
};

// A list of untyped pointers with two tags; indexes outside the list raise
// ERangeError.
class TMyList
{
public:
    TMyList() = default;
    TMyList(const TMyList &) = delete;
    TMyList &operator=(const TMyList &) = delete;
    virtual ~TMyList() = default;

    int32_t Count() const { return int32_t(FItems.size()); }
    int32_t Capacity() const { return int32_t(FItems.capacity()); }
    void *Get(int32_t index) const;
    void Put(int32_t index, void *item);
    int32_t Add(void *item);
    void Insert(int32_t index, void *item);
    // Removes a slot; the item itself is untouched.
    void Delete(int32_t index);
    int32_t IndexOf(const void *item) const;
    int32_t Remove(const void *item);
    void Exchange(int32_t i, int32_t j);
    void Move(int32_t from, int32_t to);
    void *First() const { return Get(0); }
    void *Last() const { return Get(Count() - 1); }
    virtual void Clear();

    intptr_t Tag1 = 0;
    intptr_t Tag2 = 0;

protected:
    void CheckIndex(int32_t index) const;
    std::vector<void *> FItems;
};

// The library's owning list: it frees its objects when cleared or destroyed,
// unless OwnsObjects is off; single objects are freed on request either way.
class TObjList : public TMyList
{
public:
    TObjList() = default;
    ~TObjList() override;

    TObject *Items(int32_t index) const { return static_cast<TObject *>(Get(index)); }
    template <typename T>
    T *ItemAs(int32_t index) const
    {
        return dynamic_cast<T *>(Items(index));
    }
    int32_t Add(TObject *item) { return TMyList::Add(item); }
    void Insert(int32_t index, TObject *item) { TMyList::Insert(index, item); }
    TObject *Last() const { return static_cast<TObject *>(TMyList::Last()); }
    TObject *First() const { return static_cast<TObject *>(TMyList::First()); }

    bool OwnsObjects() const { return FOwnsObjects; }
    void Set_OwnsObjects(bool value) { FOwnsObjects = value; }

    void Clear() override;
    // Empties the list without freeing anything.
    void DeleteAll();
    void FreeObject(int32_t aIndex);
    void FreeObj(TObject *aObject);
    void DeleteObj(TObject *aObject);
    // Frees items from the end backwards, leaving aFirstIndex of them.
    void FreeObjects(int32_t aFirstIndex);
    virtual void FreeItem(TObject *item);
    // A copy of the list; lists that cannot copy return null.
    virtual TObjList *Copy() const { return nullptr; }

protected:
    bool FOwnsObjects = true;
};

// A stream that counts what is written to it and keeps nothing: writing a
// structure to it yields the structure's size.
class TStream_WriteCounter : public QIODevice
{
public:
    TStream_WriteCounter();
    int32_t NumBytes = 0;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 count) override;
};
