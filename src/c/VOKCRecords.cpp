/*
 * Copies snaps and head poses between the C records and the library's classes, with no arithmetic
 * on the way. The two snap functions mirror each other, so a field added to one belongs in the
 * other and in the header's size check, now 3 + 9 + 3 + 9 + 1 = 25 floats.
 */
#include "c/VOKCRecords.h"

namespace vokc_records {

void ToRecord(const VOKImmersiveSnap& snap, VOKCSnap& record) {
    record.userPositionInModel = ToRecord(snap._userPositionInModel);
    for (int n = 0; n < 3; ++n)
        record.userOrientationInModel[n] = ToRecord(snap._userOrientationInModel[n]);
    record.screenPositionInModel = ToRecord(snap._screenPositionInModel);
    for (int n = 0; n < 3; ++n)
        record.screenInModelOrientation[n] = ToRecord(snap._screenInModelOrientation[n]);
    record.scaleFromVirtualToReal = snap._scaleFromVirtualToReal;
}

void ToSnap(const VOKCSnap& record, VOKImmersiveSnap& snap) {
    snap._userPositionInModel = ToVector(record.userPositionInModel);
    for (int n = 0; n < 3; ++n)
        snap._userOrientationInModel[n] = ToDirection(record.userOrientationInModel[n]);
    snap._screenPositionInModel = ToVector(record.screenPositionInModel);
    for (int n = 0; n < 3; ++n)
        snap._screenInModelOrientation[n] = ToDirection(record.screenInModelOrientation[n]);
    snap._scaleFromVirtualToReal = record.scaleFromVirtualToReal;
}

VOKCHeadPose ToRecord(const VOK4x4Matrix& matrix) {
    VOKMathDirectionf i, j, k;
    VOKMathPointf p;
    matrix.GetComponents(i, j, k, p);
    return {ToRecord(i), ToRecord(j), ToRecord(k), {p.x, p.y, p.z}};
}

// Undoes the split above: the axes and the position go in as the four columns, in the order
// GetComponents hands them out.
VOK4x4Matrix ToMatrix(const VOKCHeadPose& pose) {
    return VOK4x4Matrix(ToVector(pose.xAxis), ToVector(pose.yAxis), ToVector(pose.zAxis),
                        ToVector(pose.position));
}

}  // namespace vokc_records
