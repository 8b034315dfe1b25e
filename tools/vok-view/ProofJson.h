#pragma once
// proof.json's parts, in the order and with the keys its readers expect: vectors, viewpoints,
// snaps, the head the library is given, and the steps with every view's projection.

#include <Eigen/Core>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ProofShot.h"
#include "VOK3DViewpoint.h"
#include "VOKImmersiveSnap.h"

class CameraViewer;

class ProofJson {
public:
    using Json = nlohmann::ordered_json;

    static Json Array(const Eigen::Vector3d& v);
    static Json Viewpoint(VOK3DViewpoint& v);
    static Json Snap(const VOKImmersiveSnap& snap);
    // The tracked head matrix in the model as the library reads it ({"x_axis", "y_axis",
    // "z_axis", "position"}), and its scale in scale.
    static Json HeadInModel(CameraViewer& viewer, float& scale);
    // A step: name, room, filter (null for none), tracked, head_in_model, scale, viewpoint and
    // per view the corners, eye, near, far, frustum, view matrix and picture.
    static Json Step(const std::string& name, const std::string& room, int filter,
                     CameraViewer& viewer, const std::vector<ProofShot>& shots);
    // A restore step: step with, before its viewpoint, the snap loaded and what the restore was
    // given (viewpoint_before, head_in_model_before, scale_before).
    static Json RestoreStep(const Json& step, const VOKImmersiveSnap& snap, const Json& before);
    // What a restore is given, read from the viewer before it: the viewpoint, the head, the
    // scale.
    static Json Before(CameraViewer& viewer);
};
