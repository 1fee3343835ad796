#pragma once

// Several print jobs as one document: their pages numbered one after the
// other, each page drawn by the job that owns it with its own page number.

#include "app/printing/PSJob.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class TCustomMultiPrintJob : public TCustomPrintJob
{
    Q_OBJECT

public:
    explicit TCustomMultiPrintJob(QObject *AOwner);
    ~TCustomMultiPrintJob() override;

    int32_t PrintJobCount() const { return static_cast<int32_t>(FPrintJobs.size()); }
    // The member names in order, each refreshed from its job's current name.
    QStringList PrintJobList() const;
    // nil at or past the end.
    TCustomPrintJob *PrintJobs(int32_t Index) const;
    int32_t Get_CurPage() const { return FCurPage; }

    // A job is refused (false) when it is missing, this job, already a
    // member, or a multi job that holds this one: each page must have one
    // owner, and a cycle of multi jobs would count its pages for ever.
    bool Add(TCustomPrintJob *APrintJob);
    bool Insert(int32_t Index, TCustomPrintJob *APrintJob);
    void Delete(int32_t Index);
    void Clear();
    int32_t IndexOf(const TCustomPrintJob *APrintJob) const;
    int32_t IndexOfName(const QString &AName) const;
    void Move(int32_t CurIndex, int32_t NewIndex);
    // True when APrintJob is this job or is held by it, directly or through
    // member multi jobs.
    bool Holds(const TCustomPrintJob *APrintJob) const;

    TCustomPrintJob *GetPageJob(int32_t Page) const;
    int32_t GetLocalPage(int32_t Page) const;
    int32_t GetGlobalPage(const TCustomPrintJob *PrintJob, int32_t Page) const;

    TCustomPrintJob *ActiveInstance(int32_t PageIndex) override;
    void Draw(QPainter &TheCanvas, int32_t PageIndex, TDrawTarget Target) override;
    void StartPrint() override;
    void Update() override;

    // The stored member list: names only, resolved among the owner's
    // children by Loaded.
    void Read_PrintJobNames(const QStringList &Names);
    void Loaded() override;

    // The job-list editor; on OK the list becomes the editor's.
    bool EditPrintJobs(QWidget *aParent = nullptr);
    // Replaces the member list, unregistering from the jobs that left and
    // registering with those that came; refused jobs are left out.
    void Set_PrintJobList(const QList<TCustomPrintJob *> &aJobs);

protected:
    TPageOrientation FOldOrientation = orDefault;
    int32_t FCurPage = 0;

private:
    struct TEntry
    {
        QString Name;
        QPointer<TCustomPrintJob> Job;
        const QObject *Object = nullptr; // who Job was, for the removal notice
    };
    bool Accepts(const TCustomPrintJob *APrintJob) const;
    void Register(TCustomPrintJob *APrintJob);
    void Unregister(TCustomPrintJob *APrintJob);
    void Member_Destroyed(QObject *AComponent);
    void Update_JobsLocked();

    QList<TEntry> FPrintJobs;
};

class TMultiPrintJob : public TCustomMultiPrintJob
{
    Q_OBJECT

public:
    using TCustomMultiPrintJob::TCustomMultiPrintJob;
};
