/*
 * Joins several print jobs into one run of pages numbered from 1. FPrintJobs keeps the members in
 * page order, and an entry without a job counts no pages. Changes to the list register or
 * unregister the members for notifications and then, except when names are read or a member is
 * destroyed, call Update, which adds up the page counts. Draw maps a global page to a member and
 * its local page and hands the drawing on. Members are not owned: they are unregistered here but
 * not deleted. Names read by Read_PrintJobNames need a later Loaded to become jobs.
 */
#include "app/printing/PJMulti.h"

#include "app/printing/PJMultiEditor.h"

#include <QPrinter>

#include <algorithm>

TCustomMultiPrintJob::TCustomMultiPrintJob(QObject *AOwner) : TCustomPrintJob(AOwner) {}

// Unregistering keeps surviving members from notifying an object that no longer exists.
TCustomMultiPrintJob::~TCustomMultiPrintJob()
{
    for (const TEntry &entry : FPrintJobs)
        if (entry.Job)
            Unregister(entry.Job);
}

QStringList TCustomMultiPrintJob::PrintJobList() const
{
    // A live job gives its current object name; the stored name stands in only while an entry has
    // no job.
    QStringList names;
    for (const TEntry &entry : FPrintJobs)
        names.append(entry.Job ? entry.Job->objectName() : entry.Name);
    return names;
}

// Null means either an index out of range or an entry without a job.
TCustomPrintJob *TCustomMultiPrintJob::PrintJobs(int32_t Index) const
{
    if (Index < 0 || Index >= FPrintJobs.size())
        return nullptr;
    return FPrintJobs[Index].Job;
}

// Searches nested multi jobs as well, and counts this job as held by itself.
bool TCustomMultiPrintJob::Holds(const TCustomPrintJob *APrintJob) const
{
    if (APrintJob == this)
        return true;
    for (const TEntry &entry : FPrintJobs) {
        if (!entry.Job)
            continue;
        if (entry.Job == APrintJob)
            return true;
        if (auto *multi = qobject_cast<const TCustomMultiPrintJob *>(entry.Job.data()))
            if (multi->Holds(APrintJob))
                return true;
    }
    return false;
}

// Besides null and jobs already held, this refuses a multi job that holds this one. If A holds B,
// B cannot take A; otherwise page drawing and this search could go round without end.
bool TCustomMultiPrintJob::Accepts(const TCustomPrintJob *APrintJob) const
{
    if (!APrintJob || Holds(APrintJob))
        return false;
    auto *multi = qobject_cast<const TCustomMultiPrintJob *>(APrintJob);
    return !multi || !multi->Holds(this);
}

void TCustomMultiPrintJob::Register(TCustomPrintJob *APrintJob)
{
    // An exception from the notification is dropped, so the destroyed signal is still connected
    // and the entry can be removed when the job goes.
    try {
        APrintJob->AddPrintJobNotification(this);
    } catch (...) {
    }
    connect(APrintJob, &QObject::destroyed, this, &TCustomMultiPrintJob::Member_Destroyed,
            Qt::UniqueConnection);
}

void TCustomMultiPrintJob::Unregister(TCustomPrintJob *APrintJob)
{
    // Exceptions are dropped here so that loops over the members reach every one, also in the
    // destructor.
    try {
        APrintJob->DeletePrintJobNotification(this);
    } catch (...) {
    }
    disconnect(APrintJob, &QObject::destroyed, this, &TCustomMultiPrintJob::Member_Destroyed);
}

// Entries are matched by the stored Object address, because only the QObject part of the job is
// left when the signal arrives. Going backwards keeps the remaining indexes valid after a removal.
void TCustomMultiPrintJob::Member_Destroyed(QObject *AComponent)
{
    // The member is gone: its entry goes, without an update, as the owner
    // may be tearing everything down.
    for (qsizetype i = FPrintJobs.size() - 1; i >= 0; --i)
        if (FPrintJobs[i].Object == AComponent)
            FPrintJobs.removeAt(i);
}

void TCustomMultiPrintJob::Update_JobsLocked()
{
    // The lock is released on both ways out, as a raising Update would otherwise leave it held.
    LockJobsUpdate();
    try {
        Update();
    } catch (...) {
        UnlockJobsUpdate();
        throw;
    }
    UnlockJobsUpdate();
}

bool TCustomMultiPrintJob::Add(TCustomPrintJob *APrintJob)
{
    return Insert(PrintJobCount(), APrintJob);
}

bool TCustomMultiPrintJob::Insert(int32_t Index, TCustomPrintJob *APrintJob)
{
    if (!Accepts(APrintJob))
        return false;
    // Out-of-range positions are moved to the nearest end: with 3 entries, 10 becomes 3 and -1
    // becomes 0.
    Index = std::clamp<int32_t>(Index, 0, PrintJobCount());
    FPrintJobs.insert(Index, TEntry{APrintJob->objectName(), APrintJob, APrintJob});
    Register(APrintJob);
    Update_JobsLocked();
    return true;
}

void TCustomMultiPrintJob::Delete(int32_t Index)
{
    if (Index < 0 || Index >= PrintJobCount())
        return;
    // Done while the entry still holds the pointer to the job.
    if (FPrintJobs[Index].Job)
        Unregister(FPrintJobs[Index].Job);
    FPrintJobs.removeAt(Index);
    Update_JobsLocked();
}

void TCustomMultiPrintJob::Clear()
{
    for (const TEntry &entry : FPrintJobs)
        if (entry.Job)
            Unregister(entry.Job);
    FPrintJobs.clear();
    Update();
}

int32_t TCustomMultiPrintJob::IndexOf(const TCustomPrintJob *APrintJob) const
{
    // Without this test a null argument would match the first entry that has no job.
    if (!APrintJob)
        return -1;
    for (qsizetype i = 0; i < FPrintJobs.size(); ++i)
        if (FPrintJobs[i].Job == APrintJob)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t TCustomMultiPrintJob::IndexOfName(const QString &AName) const
{
    // Compares the names PrintJobList reports, ignoring case; the first of several equal names
    // wins.
    const QStringList names = PrintJobList();
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names[i].compare(AName, Qt::CaseInsensitive) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

void TCustomMultiPrintJob::Move(int32_t CurIndex, int32_t NewIndex)
{
    if (CurIndex < 0 || CurIndex >= PrintJobCount() || NewIndex < 0 || NewIndex >= PrintJobCount())
        return;
    // NewIndex is the position after the move: Move(0, 2) turns A, B, C into B, C, A.
    FPrintJobs.move(CurIndex, NewIndex);
    Update();
}

TCustomPrintJob *TCustomMultiPrintJob::GetPageJob(int32_t Page) const
{
    // last is the global number of the current member's last page. With members of 2 and 3 pages,
    // page 3 passes the first (last 2) and is found in the second (last 5); page 6 gives null.
    int32_t last = 0;
    for (const TEntry &entry : FPrintJobs) {
        if (!entry.Job)
            continue;
        last += entry.Job->PageCount();
        if (Page <= last)
            return entry.Job;
    }
    return nullptr;
}

int32_t TCustomMultiPrintJob::GetLocalPage(int32_t Page) const
{
    // first is the global number of the member's first page. With members of 2 and 3 pages, page 4
    // lies in the second, where first is 3, so the result is 4 - 3 + 1 = 2.
    int32_t first = 1;
    for (const TEntry &entry : FPrintJobs) {
        if (!entry.Job)
            continue;
        const int32_t count = entry.Job->PageCount();
        if (Page < first + count)
            return Page - first + 1;
        first += count;
    }
    return Page - first + 1;
}

int32_t TCustomMultiPrintJob::GetGlobalPage(const TCustomPrintJob *PrintJob, int32_t Page) const
{
    // The reverse of GetLocalPage: page 2 of the second member, after one of 2 pages, is 4. Only
    // direct members are found, and Page is not checked against the member's count.
    int32_t before = 0;
    for (const TEntry &entry : FPrintJobs) {
        if (!entry.Job)
            continue;
        if (entry.Job == PrintJob)
            return before + Page;
        before += entry.Job->PageCount();
    }
    return -1;
}

TCustomPrintJob *TCustomMultiPrintJob::ActiveInstance(int32_t PageIndex)
{
    TCustomPrintJob *job = GetPageJob(PageIndex);
    return job ? job : this;
}

void TCustomMultiPrintJob::Update()
{
    if (UpdateLocked())
        return;
    // A nested multi job contributes the count from its own last Update.
    int32_t count = 0;
    for (const TEntry &entry : FPrintJobs)
        if (entry.Job)
            count += entry.Job->PageCount();
    // Set under the lock, so that an Update set off by the new count returns at the test above
    // instead of starting over.
    LockUpdate();
    Set_PageCount(count);
    UnlockUpdate();
    // The multi jobs that hold this one are told by the member that changed.
    LockJobsUpdate();
    try {
        TCustomPrintJob::Update();
    } catch (...) {
        UnlockJobsUpdate();
        throw;
    }
    UnlockJobsUpdate();
}

void TCustomMultiPrintJob::StartPrint()
{
    // Read before the base class starts printing; without a first job the orientation starts as
    // orDefault.
    TCustomPrintJob *first = PrintJobs(0);
    FOldOrientation = first ? first->Orientation() : orDefault;
    TCustomPrintJob::StartPrint();
}

void TCustomMultiPrintJob::Draw(QPainter &TheCanvas, int32_t PageIndex, TDrawTarget Target)
{
    if (DrawLocked())
        return;
    TCustomPrintJob *job = GetPageJob(PageIndex);
    if (!job)
        return;
    // The page rectangles of this job follow the page being drawn; the units
    // go first, so that the sizes keep their meaning.
    LockUpdate();
    Set_PageMode(job->PageMode());
    Set_PageUnits(job->PageUnits());
    Set_PageWidth(job->PageWidth());
    Set_PageHeight(job->PageHeight());
    UnlockUpdate();

    if (Target == dtPrint && job->Orientation() != orDefault && Orientation() != FOldOrientation) {
        FOldOrientation = job->Orientation();
        // The printer turns the sheets that follow; the page in hand has
        // been started already.
        Printer().setPageOrientation(FOldOrientation == orLandscape ? QPageLayout::Landscape
                                                                    : QPageLayout::Portrait);
    } else {
        LockUpdate();
        Set_Orientation(job->Orientation());
        UnlockUpdate();
    }
    // FCurPage keeps the global number while the member gets its local one. A member that is
    // itself a multi job splits that number again in its own Draw.
    FCurPage = PageIndex;
    job->Draw(TheCanvas, GetLocalPage(PageIndex), Target);
}

void TCustomMultiPrintJob::Read_PrintJobNames(const QStringList &Names)
{
    for (const TEntry &entry : FPrintJobs)
        if (entry.Job)
            Unregister(entry.Job);
    // The new entries hold names only and count no pages until Loaded finds their jobs.
    FPrintJobs.clear();
    for (const QString &name : Names)
        FPrintJobs.append(TEntry{name, nullptr, nullptr});
}

void TCustomMultiPrintJob::Loaded()
{
    // Jobs are looked up by object name among the direct children of this job's parent; without a
    // parent every entry stays unresolved.
    QObject *owner = parent();
    QList<TEntry> entries;
    for (const TEntry &entry : FPrintJobs) {
        TCustomPrintJob *job =
            owner ? owner->findChild<TCustomPrintJob *>(entry.Name, Qt::FindDirectChildrenOnly) : nullptr;
        // A name that resolves to nothing, or to a job that cannot be a
        // member, keeps its entry without pages.
        const bool fits = job && Accepts(job) &&
                          std::none_of(entries.begin(), entries.end(),
                                       [job](const TEntry &e) { return e.Job == job; });
        // FPrintJobs still holds the unresolved entries here, so Accepts cannot see jobs found
        // earlier in this loop. The search through entries catches a repeated name, whose second
        // entry stays without a job.
        entries.append(fits ? TEntry{entry.Name, job, job} : TEntry{entry.Name, nullptr, nullptr});
    }
    FPrintJobs = entries;
    for (const TEntry &entry : FPrintJobs)
        if (entry.Job)
            Register(entry.Job);
    Update_JobsLocked();
}

void TCustomMultiPrintJob::Set_PrintJobList(const QList<TCustomPrintJob *> &aJobs)
{
    for (const TEntry &entry : FPrintJobs)
        if (entry.Job)
            Unregister(entry.Job);
    // Emptied before the loop so that Accepts judges each job against the new list as it grows:
    // former members can return, and a job listed twice is taken once.
    FPrintJobs.clear();
    for (TCustomPrintJob *job : aJobs)
        if (Accepts(job))
            FPrintJobs.append(TEntry{job->objectName(), job, job});
    // No null test is needed, since Accepts has refused null jobs.
    for (const TEntry &entry : FPrintJobs)
        Register(entry.Job);
    Update();
}

bool TCustomMultiPrintJob::EditPrintJobs(QWidget *aParent)
{
    TfrmMultiEditor editor(aParent, this);
    if (editor.exec() != QDialog::Accepted)
        return false;
    // The list is replaced only after the dialog is accepted. True reports that acceptance, even
    // if the new list equals the old.
    Set_PrintJobList(editor.Jobs());
    return true;
}
