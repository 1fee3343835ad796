#pragma once
// The marker dialog of contour graphs: a cross in the x-y plane or a level
// marker on the z axis, new or existing. The type chosen for a new marker is
// proposed again for the next one.

#include "MVLib/K_Procs_Help.h"
#include "MVLib/K_Utils.h"
#include "MVLib/graph/XG_Utils.h"

class QButtonGroup;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class TKGraph_Base;
class TMVNEdit;

class TForm_MarkerContour : public TForm_HelpBase
{
    Q_OBJECT

public:
    explicit TForm_MarkerContour(QWidget *aOwner);

    void Set_Limits(const TGraphViewRec &aView);
    void Set_NewValue(const TGraphViewRec &aView, int32_t aNumCross, int32_t aNumLevel);
    // The type of a new marker, its position, and the type remembered.
    void Get_NewValue(T2Vector &aAbsc, TMarkerTypes &aType);
    void Set_Value(TMarkerTypes aType, const T2Vector &aAbsc, const TGraphViewRec &aView);
    void Get_Value(T2Vector &aAbsc, TMarkerTypes &aType);
    TMarkerTypes Get_MarkerType() const;

    QGroupBox *Radio_Type = nullptr;
    QRadioButton *Radio_Type_Cross = nullptr;
    QRadioButton *Radio_Type_Level = nullptr;
    QGroupBox *Group_Cross = nullptr;
    QLabel *Label_x = nullptr;
    TMVNEdit *NEd_x = nullptr;
    QLabel *Label_x_U = nullptr;
    QLabel *Label_y = nullptr;
    TMVNEdit *NEd_y = nullptr;
    QLabel *Label_y_U = nullptr;
    QGroupBox *Group_LevelLegend = nullptr;
    QLabel *Label_z = nullptr;
    TMVNEdit *NEd_z = nullptr;
    QLabel *Label_z_U = nullptr;
    QLabel *Label_ContourLevelMarker = nullptr;
    QDialogButtonBox *DialogButtons = nullptr;

    // The item of Radio_Type: 0 cross, 1 level marker.
    int32_t Radio_TypeIndex() const;
    void Set_Radio_TypeIndex(int32_t aIndex);
    void Radio_Type_Click();
    void Button_OKClick();

private:
    void Setup_FormMarkerContour();
    void Result(T2Vector &aAbsc, TMarkerTypes &aType);

    QButtonGroup *FTypeButtons = nullptr;
    bool FIsInternal = false;
};

// The item of the type list chosen for the last new contour marker.
int32_t MarkerContour_LastType();
void Set_MarkerContour_LastType(int32_t aIndex);

bool Edit_MarkerContour_New(TKGraph_Base *aGraph, const TGraphViewRec &aView, int32_t aNumCross,
                            T2Vector &aAbsc, TMarkerTypes &aType, int32_t aNumLevel);
bool Edit_MarkerContour(TKGraph_Base *aGraph, TMarkerTypes aType, const TGraphViewRec &aView,
                        T2Vector &aAbsc);
