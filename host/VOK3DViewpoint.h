#pragma once
/// A camera in model coordinates: eye point, unit view direction (line of sight, normal of the
/// screen plane), unit up direction perpendicular to it, focus distance (eye to screen plane
/// along the view) and a projection direction (eye towards the screen centre).
///
/// Frame: right = view x up; right, up and -view are the x, y and z axes of a right-handed frame.
/// Defaults: eye (0, 0, 0), view (0, 0, -1), up (0, 1, 0), hence right (1, 0, 0); focus distance
/// 1; the projection direction follows the view until SetProjectionDirectionAs sets it apart.
/// Every operation is virtual, so that a subclass can observe the calls made on it.

#include "VOK4x4Matrix.h"
#include "VOKHostExport.h"
#include "VOKMathDirectionf.h"
#include "VOKMathPointf.h"

class VOKHOST_EXPORT VOK3DViewpoint {
public:
    VOK3DViewpoint();
    /// Copies every part of the camera, derived directions included.
    ///@{
    VOK3DViewpoint(const VOK3DViewpoint&) = default;
    VOK3DViewpoint& operator=(const VOK3DViewpoint&) = default;
    ///@}
    virtual ~VOK3DViewpoint();

    /// Sets eye, view and up together. view is normalised; up loses its component along view and
    /// is normalised. A view and up that already are unit and perpendicular to float rounding are
    /// kept as given, so that giving back what the getters report changes nothing. A null or
    /// non-finite view, or an up parallel to it, keeps the previous directions (the eye is still
    /// set).
    virtual void SetEyeAndDirections(const VOKMathPointf& eye, const VOKMathDirectionf& view,
                                     const VOKMathDirectionf& up);
    virtual const VOKMathPointf& GetEyePosition();  ///< The eye point.
    /// Moves the eye; the directions stay.
    virtual void SetEyePosition(const VOKMathPointf& eye);
    virtual const VOKMathDirectionf& GetViewDirection();    ///< The unit view direction.
    virtual const VOKMathDirectionf& GetViewUpDirection();  ///< The unit up direction.
    virtual float GetFocusDistance();  ///< Eye to screen plane, along the view.
    /// Stored as given.
    virtual void SetFocusDistance(const float& distance);
    /// Eye towards the screen centre: the view direction unless set apart.
    virtual const VOKMathDirectionf& GetProjectionDirection();
    virtual const VOKMathDirectionf& GetViewRightDirection();  ///< view x up.
    /// The projection direction follows the view direction again.
    virtual void ResetProjectionDirection();
    /// Sets the projection direction apart from the view, normalised; a null or non-finite
    /// direction is ignored.
    virtual void SetProjectionDirectionAs(const VOKMathDirectionf& projection);
    /// Model to view axes: the linear part takes right, up, -view to x, y, z; the eye goes to the
    /// origin.
    virtual const VOK4x4Matrix& GetModelToViewMatrix();

private:
    // The one place derived state is made, called by the constructor and every setter of the eye
    // or the directions: right = view x up and the model-to-view matrix. A projection that follows
    // the view is not kept apart: GetProjectionDirection gives the view itself.
    void UpdateDerived();
    // The model-to-view matrix for the present eye, right, up and view; only UpdateDerived calls
    // it.
    void UpdateModelToView();

    VOKMathPointf _eye;
    VOKMathDirectionf _view;
    VOKMathDirectionf _up;
    VOKMathDirectionf _right;
    VOKMathDirectionf _projection;
    bool _projectionSetApart;
    float _focusDistance;
    VOK4x4Matrix _modelToView;
};
