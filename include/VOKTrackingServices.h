#pragma once
/// Where the library asks whether a viewer is head-tracked and where the user's head stands.
/// - Normal mode (odt mode 0): both questions pass to the host viewer's tracking.
/// - Odt mode (nonzero): answers from state a caller has set (a tracking flag, a head matrix in
///   model and a scale); the viewer is never consulted.

#include "VOK3DViewer.h"
#include "VOK4x4Matrix.h"
#include "VOKImmersiveCameraBaseExport.h"
#include "VOKMathVectorf.h"
#include "VOKStatus.h"

class VOKIMMERSIVECAMERABASE_EXPORT VOKTrackingServices {
public:
    /// Odt mode as given, tracking flag 0, identity head matrix, scale 1 (no scaling).
    VOKTrackingServices(int odtMode = 0);
    /// Copies the mode, the tracking flag, the head matrix and the scale.
    ///@{
    VOKTrackingServices(const VOKTrackingServices& other);
    VOKTrackingServices& operator=(const VOKTrackingServices& other);
    ///@}
    virtual ~VOKTrackingServices();

    /// Stored unchanged; the other fields stay.
    void SetOdtMode(int odtMode);
    int GetOdtMode();  ///< The Odt mode; nonzero is on.
    /// The tracking flag Odt mode answers.
    /// - Odt mode on: stored.
    /// - Odt mode off: ignored.
    void SetTrackingInOdtMode(int tracking);
    int GetTrackingInOdtMode();  ///< The tracking flag answered in Odt mode.

    /// The head setters act in either mode; what they store is answered in Odt mode only.
    void SetHeadMatrixInModel(VOK4x4Matrix head);
    /// The head's x, y, z axes go to i, j, k and its origin to t.
    void SetHeadMatrixInModel(const VOKMathVectorf& i, const VOKMathVectorf& j,
                              const VOKMathVectorf& k, const VOKMathVectorf& t);
    /// The scale from virtual to real units that goes with the head matrix.
    void SetHeadMatrixInModelScale(float scale);
    /// The translation becomes t; the linear part stays.
    void SetHeadMatrixInModelTranslation(const VOKMathVectorf& t);

    /// The head matrix in model and its scale.
    /// - Odt mode: the stored matrix and scale, and 0; the viewer is not used and may be null.
    /// - Normal mode: the host's GetTrackingHeadMatrixInModel with the same arguments.
    HRESULT GetHeadMatrixInModel(VOK3DViewer* viewer, VOK4x4Matrix& matrix, float& scale);
    /// Whether the viewer is head-tracked; nonzero means tracked.
    /// - Odt mode: the stored tracking flag as it is.
    /// - Normal mode: 1 when the viewer is not null and its viewpoint follows a tracked head,
    ///   else 0.
    int IsViewpointTracking(VOK3DViewer* viewer);

private:
    int _odtMode;
    int _trackingInOdtMode;
    VOK4x4Matrix _headMatrixInModel;
    float _headMatrixInModelScale;
};
