#pragma once
// Conversions between the C interface's plain records and the library's classes, field by field
// in the record's order.

#include "VOK4x4Matrix.h"
#include "VOKImmersiveCameraBaseC.h"
#include "VOKImmersiveSnap.h"

static_assert(sizeof(VOKCVector3) == 3 * sizeof(float), "VOKCVector3 is three floats");
static_assert(sizeof(VOKCSnap) == 25 * sizeof(float), "VOKCSnap is 25 floats");
static_assert(sizeof(VOKCHeadPose) == 12 * sizeof(float), "VOKCHeadPose is 12 floats");

namespace vokc_records {

inline VOKCVector3 ToRecord(const VOKMathVectorf& v) {
    return {v.x, v.y, v.z};
}
inline VOKMathVectorf ToVector(const VOKCVector3& v) {
    return {v.x, v.y, v.z};
}
inline VOKMathDirectionf ToDirection(const VOKCVector3& v) {
    return {v.x, v.y, v.z};
}
inline VOKMathPointf ToPoint(const VOKCVector3& v) {
    return {v.x, v.y, v.z};
}

void ToRecord(const VOKImmersiveSnap& snap, VOKCSnap& record);
void ToSnap(const VOKCSnap& record, VOKImmersiveSnap& snap);

VOKCHeadPose ToRecord(const VOK4x4Matrix& matrix);
VOK4x4Matrix ToMatrix(const VOKCHeadPose& pose);

}  // namespace vokc_records
