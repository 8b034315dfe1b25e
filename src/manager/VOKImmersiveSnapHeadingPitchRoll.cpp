// The manager's heading-pitch-roll operations: the conversion itself lives below the manager, in
// the settings layer, where saving and loading use it without a manager.
#include "VOKImmersiveSnapManager.h"
#include "settings/VOKHeadingPitchRoll.h"

void VOKImmersiveSnapManager::FillHPR(float heading, float pitch, float roll, VOKMathDirectionf& d1,
                                      VOKMathDirectionf& d2, VOKMathDirectionf& d3) {
    VOKHeadingPitchRoll::Fill(heading, pitch, roll, d1, d2, d3);
}

void VOKImmersiveSnapManager::ExtractHPR(VOKMathDirectionf d1, VOKMathDirectionf d2,
                                         VOKMathDirectionf d3, float& heading, float& pitch,
                                         float& roll) {
    VOKHeadingPitchRoll::Extract(d1, d2, d3, heading, pitch, roll);
}

void VOKImmersiveSnapManager::KeepAngleInRange(float& angle) {
    VOKHeadingPitchRoll::KeepAngleInRange(angle);
}
