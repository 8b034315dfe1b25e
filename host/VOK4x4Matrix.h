#pragma once
// Affine transformation of model space: a linear part (the images of the x, y and z axes)
// and a translation (the image of the origin), in float. Value semantics; the default is the
// identity.

#include "VOKHostExport.h"
#include "VOKMathDirectionf.h"
#include "VOKMathPointf.h"
#include "VOKMathVectorf.h"

class VOKHOST_EXPORT VOK4x4Matrix {
public:
    VOK4x4Matrix();  // identity
    // Maps the x, y, z axes to i, j, k and the origin to t.
    VOK4x4Matrix(const VOKMathVectorf& i, const VOKMathVectorf& j, const VOKMathVectorf& k,
                 const VOKMathVectorf& t);
    VOK4x4Matrix(const VOK4x4Matrix&) = default;
    VOK4x4Matrix& operator=(const VOK4x4Matrix&) = default;
    virtual ~VOK4x4Matrix();

    // The images of the axes as directions (not normalised) and of the origin as a point.
    void GetComponents(VOKMathDirectionf& i, VOKMathDirectionf& j, VOKMathDirectionf& k,
                       VOKMathPointf& p) const;
    // Sets the images of the axes to i, j, k and the translation to p.
    void SetComponents(const VOKMathVectorf& i, const VOKMathVectorf& j, const VOKMathVectorf& k,
                       const VOKMathPointf& p);

    void GetTranslation(VOKMathVectorf& t) const;
    // Sets the translation to f * t; the linear part stays. f = 1 sets it to t.
    void SetTranslation(const VOKMathVectorf& t, float f);

    // Writes the inverse transformation into out (out may be this matrix). A singular linear
    // part (determinant 0 or not finite) has no inverse: out becomes the identity.
    void GetInvertedMatrix(VOK4x4Matrix& out) const;

    // d mapped by the linear part; the translation is ignored and the result is not normalised.
    VOKMathDirectionf operator*(const VOKMathDirectionf& d) const {
        return {_m[0] * d.x + _m[3] * d.y + _m[6] * d.z, _m[1] * d.x + _m[4] * d.y + _m[7] * d.z,
                _m[2] * d.x + _m[5] * d.y + _m[8] * d.z};
    }

    // The transformation that applies a first, then b (b . a in column-vector notation).
    friend VOKHOST_EXPORT VOK4x4Matrix operator*(const VOK4x4Matrix& a, const VOK4x4Matrix& b);

private:
    // Column-major 3x4: _m[0..2] image of x, _m[3..5] of y, _m[6..8] of z, _m[9..11] translation.
    float _m[12];
};

VOKHOST_EXPORT VOK4x4Matrix operator*(const VOK4x4Matrix& a, const VOK4x4Matrix& b);
