/*
 * Builds the parts of proof.json from the viewer, the snaps and the shots. Step gathers a whole
 * step from the smaller parts, Before reads the viewer's state, and RestoreStep merges that state
 * and the snap into a finished step. Before must therefore be called ahead of the restore, while
 * the viewer still holds what the restore will be given.
 */
#include "ProofJson.h"

#include "CameraViewer.h"
#include "VOKViewerTracking.h"

using Json = ProofJson::Json;

namespace {
template <class T>
Json Array3(const T& v) {
    // A float widens to double without loss, so the exact value can be read back from the text:
    // 0.1f appears as 0.10000000149011612.
    return Json::array({double(v.x), double(v.y), double(v.z)});
}

Json ViewJson(const CameraViewer& viewer, const ProofShot& shot) {
    const ScreenProjection& projection = shot.view.projection;
    Json matrix = Json::array();
    // Row by row, so the element at (row, column) lands at index 4 * row + column: (3, 0) at 12.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) matrix.push_back(projection.view(row, column));
    // The shot holds its screen as an index, so it must come from a viewer of the same room for
    // the name to be right.
    return {{"screen", viewer.GetRoom().Screens()[shot.view.screen].name},
            {"eye", ScreenView::EyeName(shot.view.eye)},
            {"eye_in_model", ProofJson::Array(shot.view.eyeInModel)},
            {"screen_lower_left", ProofJson::Array(shot.view.lowerLeft)},
            {"screen_lower_right", ProofJson::Array(shot.view.lowerRight)},
            {"screen_upper_left", ProofJson::Array(shot.view.upperLeft)},
            {"near", projection.nearPlane},
            {"far", projection.farPlane},
            {"frustum",
             Json::array({projection.left, projection.right, projection.bottom, projection.top})},
            {"view_matrix", matrix},
            {"picture", shot.file}};
}
}  // namespace

Json ProofJson::Array(const Eigen::Vector3d& v) {
    return Json::array({v.x(), v.y(), v.z()});
}

Json ProofJson::Viewpoint(VOK3DViewpoint& v) {
    return {{"eye", Array3(v.GetEyePosition())},
            {"view", Array3(v.GetViewDirection())},
            {"up", Array3(v.GetViewUpDirection())},
            {"projection", Array3(v.GetProjectionDirection())},
            {"focus", v.GetFocusDistance()}};
}

Json ProofJson::Snap(const VOKImmersiveSnap& snap) {
    const auto orientation = [](const VOKMathDirectionf* d) {
        // Reads three directions from the pointer, so it must point to at least three.
        return Json::array({Array3(d[0]), Array3(d[1]), Array3(d[2])});
    };
    return {{"user_position", Array3(snap._userPositionInModel)},
            {"user_orientation", orientation(snap._userOrientationInModel)},
            {"screen_position", Array3(snap._screenPositionInModel)},
            {"screen_orientation", orientation(snap._screenInModelOrientation)},
            {"scale", snap._scaleFromVirtualToReal}};
}

Json ProofJson::HeadInModel(CameraViewer& viewer, float& scale) {
    VOK4x4Matrix head;
    // Gives scale a defined value even if the call below leaves it alone.
    scale = 0;
    GetTrackingHeadMatrixInModel(&viewer, head, scale);
    VOKMathDirectionf i, j, k;
    VOKMathPointf p;
    head.GetComponents(i, j, k, p);
    return {{"x_axis", Array3(i)},
            {"y_axis", Array3(j)},
            {"z_axis", Array3(k)},
            {"position", Array3(p)}};
}

Json ProofJson::Step(const std::string& name, const std::string& room, int filter,
                     CameraViewer& viewer, const std::vector<ProofShot>& shots) {
    Json step;
    step["name"] = name;
    step["room"] = room;
    // A negative filter means a step without a restore and becomes null; 0 is a filter like the
    // others.
    step["filter"] = filter < 0 ? Json(nullptr) : Json(filter);
    step["tracked"] = viewer.IsViewpointTracking() != nullptr;
    float scale = 0;
    // HeadInModel also fills scale, so it has to run before scale is stored.
    step["head_in_model"] = HeadInModel(viewer, scale);
    step["scale"] = scale;
    step["viewpoint"] = Viewpoint(viewer.Viewpoint());
    Json views = Json::array();
    for (const ProofShot& shot : shots) views.push_back(ViewJson(viewer, shot));
    step["views"] = views;
    return step;
}

Json ProofJson::Before(CameraViewer& viewer) {
    float scale = 0;
    Json head = HeadInModel(viewer, scale);
    return {{"viewpoint_before", Viewpoint(viewer.Viewpoint())},
            {"head_in_model_before", head},
            {"scale_before", scale}};
}

Json ProofJson::RestoreStep(const Json& step, const VOKImmersiveSnap& snap, const Json& before) {
    Json ordered;
    // An ordered object appends new keys at its end, so putting some in the middle takes a copy
    // made key by key. A step without a "viewpoint" key would come out with neither the snap nor
    // the state before.
    for (auto& [key, value] : step.items()) {
        if (key == "viewpoint") {
            ordered["snap"] = Snap(snap);
            for (auto& [name, part] : before.items()) ordered[name] = part;
        }
        ordered[key] = value;
    }
    return ordered;
}
