#pragma once
// Three snaps for every index, shared by the persistence tests and their second process: the one
// stored at an index before an operation (Old) and the one the operation tries to store there
// (New), and the one another process stores there meanwhile (Other). They differ in every one of
// the sixteen stored values, so that an index holding any entry of another is seen at once.

#include <cmath>
#include <string>

#include "VOKImmersivePointOfInterestRestoreFilter.h"
#include "VOKImmersiveScreenInModelRestoreFilter.h"
#include "VOKImmersiveSnapManager.h"
#include "VOKImmersiveViewpointRestoreFilter.h"

namespace voktest {

struct ReferenceSnap {
    VOKImmersiveSnap snap;
    std::string name;
    std::string comment;
    int filterType;
};

// Old (`newer` false) or New snap for index; the orientations come from distinct angles.
inline ReferenceSnap MakeReferenceSnap(VOKImmersiveSnapManager& manager, int index, bool newer) {
    ReferenceSnap r;
    const float i = float(index);
    const float sign = newer ? -1.0f : 1.0f;
    r.snap._userPositionInModel = {sign * i, sign * 2, sign * 3};
    r.snap._screenPositionInModel = {sign * (i + 10), sign * 20, sign * 30};
    r.snap._scaleFromVirtualToReal = newer ? 2.5f : 0.5f;
    const float h = newer ? -0.5f : 0.1f * i, p = newer ? -0.4f : 0.2f, rl = newer ? -1.1f : 0.3f;
    VOKMathDirectionf* u = r.snap._userOrientationInModel;
    manager.FillHPR(h, p, rl, u[0], u[2], u[1]);
    VOKMathDirectionf* s = r.snap._screenInModelOrientation;
    manager.FillHPR(rl, h, p, s[0], s[2], s[1]);
    r.name = (newer ? "new " : "old ") + std::to_string(index);
    r.comment = newer ? "the new comment" : "the old comment";
    r.filterType = newer ? PointOfInterestFilter : ViewpointFilter;
    return r;
}

// The snap another process stores at index meanwhile (Other): unlike Old and New in every one of
// the sixteen values, kept with a screen-in-model filter.
inline ReferenceSnap MakeOtherProcessSnap(VOKImmersiveSnapManager& manager, int index) {
    ReferenceSnap r;
    const float i = float(index);
    r.snap._userPositionInModel = {i + 100, 200, 300};
    r.snap._screenPositionInModel = {i + 110, 210, 310};
    r.snap._scaleFromVirtualToReal = 4.0f;
    VOKMathDirectionf* u = r.snap._userOrientationInModel;
    manager.FillHPR(1.25f, -0.15f, 0.9f, u[0], u[2], u[1]);
    VOKMathDirectionf* s = r.snap._screenInModelOrientation;
    manager.FillHPR(-2.0f, 0.6f, 1.7f, s[0], s[2], s[1]);
    r.name = "other " + std::to_string(index);
    r.comment = "another process's comment";
    r.filterType = ScreenInModelFilter;
    return r;
}

// Saves the reference snap at index; the status of the save.
inline HRESULT SaveReferenceSnap(VOKImmersiveSnapManager& manager, int index,
                                 const ReferenceSnap& r) {
    VOKImmersiveSnap snap = r.snap;
    VOKImmersiveScreenInModelRestoreFilter screenInModel;
    VOKImmersiveViewpointRestoreFilter viewpoint;
    VOKImmersivePointOfInterestRestoreFilter pointOfInterest;
    VOKImmersiveRestoreFilter* filter =
        r.filterType == ScreenInModelFilter
            ? static_cast<VOKImmersiveRestoreFilter*>(&screenInModel)
        : r.filterType == ViewpointFilter ? static_cast<VOKImmersiveRestoreFilter*>(&viewpoint)
                                          : &pointOfInterest;
    VOKString name(r.name.c_str()), comment(r.comment.c_str());
    return manager.SetSettingsImmersiveSnap(index, &snap, filter, name, comment);
}

// Whether index loads as exactly the reference snap: name, comment, filter type, positions and
// scale exactly, orientations within float rounding.
inline bool LoadsAs(VOKImmersiveSnapManager& manager, int index, const ReferenceSnap& r) {
    VOKImmersiveSnap* snap = nullptr;
    VOKImmersiveRestoreFilter* filter = nullptr;
    VOKString name, comment;
    if (manager.GetSettingsImmersiveSnap(index, &snap, &filter, name, comment) != S_OK)
        return false;
    const auto samePosition = [](const VOKMathVectorf& a, const VOKMathVectorf& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    };
    const auto nearDirection = [](const VOKMathDirectionf& a, const VOKMathDirectionf& b) {
        return std::fabs(a.x - b.x) <= 1e-5f && std::fabs(a.y - b.y) <= 1e-5f &&
               std::fabs(a.z - b.z) <= 1e-5f;
    };
    bool equal = r.name == name.CastToCharPtr() && r.comment == comment.CastToCharPtr() &&
                 int(filter->GetType()) == r.filterType &&
                 samePosition(snap->_userPositionInModel, r.snap._userPositionInModel) &&
                 samePosition(snap->_screenPositionInModel, r.snap._screenPositionInModel) &&
                 snap->_scaleFromVirtualToReal == r.snap._scaleFromVirtualToReal;
    for (int n = 0; n < 3; ++n)
        equal =
            equal &&
            nearDirection(snap->_userOrientationInModel[n], r.snap._userOrientationInModel[n]) &&
            nearDirection(snap->_screenInModelOrientation[n], r.snap._screenInModelOrientation[n]);
    snap->Release();
    filter->Release();
    return equal;
}

}  // namespace voktest
