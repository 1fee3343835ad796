#pragma once

// The picture window's tests: their own settings, the graph units started,
// margins in millimetres, and no picture window left behind.

#include "MVLib/K_Utils.h"
#include "MVLib/SettingsSandbox.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graphforms/XG_Picture_Form.h"

class PictureSandbox : public SettingsSandbox
{
protected:
    void SetUp() override
    {
        SettingsSandbox::SetUp();
        GraphUnits_Startup();
        FOldUnit = Prg_MarginUnit;
        Prg_MarginUnit = mu_Millimeter;
    }
    void TearDown() override
    {
        delete Form_Picture();
        Prg_MarginUnit = FOldUnit;
        GraphUnits_Shutdown();
        SettingsSandbox::TearDown();
    }

private:
    TMarginUnitTypes FOldUnit = mu_Millimeter;
};
