#pragma once
// The speakers that the main form's 3D scene holds, over all its speaker
// elements. Shared by the form's tests and its benchmark.

#include "app/Oryx_Main_Form.h"
#include "app/view3d/Oryx_DrawGL_Speaker.h"

#include <cstdint>

inline int64_t SceneSpeakers(const TForm_Main &aForm)
{
    int64_t count = 0;
    for (int32_t i = 0; i < aForm.DrawElements().Count(); ++i)
        if (auto *speaker = aForm.DrawElements().ItemAs<TOryxDrawSpeaker>(i))
            count += int64_t(speaker->Positions().size());
    return count;
}
