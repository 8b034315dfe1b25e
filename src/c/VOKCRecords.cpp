/*
 * Converts snaps and head poses between the C records and the library's classes. Both snap
 * directions run through one field list, EachField, and differ only in the lambda they pass: it
 * puts the source first, and the types of the two fields then pick the matching Copy. Head poses
 * go through the matrix's three axes and its position.
 */
#include "c/VOKCRecords.h"

namespace vokc_records {

namespace {
// Which record field holds which snap field, in the record's order: visit(snapField, recordField)
// for each, so that both directions follow one list.
template <typename Snap, typename Record, typename Visit>
void EachField(Snap& snap, Record& record, Visit visit) {
    visit(snap._userPositionInModel, record.userPositionInModel);
    for (int n = 0; n < 3; ++n)
        visit(snap._userOrientationInModel[n], record.userOrientationInModel[n]);
    visit(snap._screenPositionInModel, record.screenPositionInModel);
    for (int n = 0; n < 3; ++n)
        visit(snap._screenInModelOrientation[n], record.screenInModelOrientation[n]);
    visit(snap._scaleFromVirtualToReal, record.scaleFromVirtualToReal);
}

// Serves direction fields as well, since a direction converts to a vector; only the way back needs
// an overload of its own for them.
void Copy(const VOKMathVectorf& from, VOKCVector3& to) {
    to = ToRecord(from);
}
void Copy(const VOKCVector3& from, VOKMathVectorf& to) {
    to = ToVector(from);
}
void Copy(const VOKCVector3& from, VOKMathDirectionf& to) {
    to = ToDirection(from);
}
void Copy(float from, float& to) {
    to = from;
}
}  // namespace

void ToRecord(const VOKImmersiveSnap& snap, VOKCSnap& record) {
    EachField(snap, record, [](const auto& field, auto& recordField) { Copy(field, recordField); });
}

void ToSnap(const VOKCSnap& record, VOKImmersiveSnap& snap) {
    EachField(snap, record, [](auto& field, const auto& recordField) { Copy(recordField, field); });
}

VOKCHeadPose ToRecord(const VOK4x4Matrix& matrix) {
    VOKMathDirectionf i, j, k;
    VOKMathPointf p;
    matrix.GetComponents(i, j, k, p);
    return {ToRecord(i), ToRecord(j), ToRecord(k), {p.x, p.y, p.z}};
}

VOK4x4Matrix ToMatrix(const VOKCHeadPose& pose) {
    return VOK4x4Matrix(ToVector(pose.xAxis), ToVector(pose.yAxis), ToVector(pose.zAxis),
                        ToVector(pose.position));
}

}  // namespace vokc_records
