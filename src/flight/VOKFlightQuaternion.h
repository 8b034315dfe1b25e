#pragma once
// Rotations of a flight as unit quaternions, in double: built from an orthonormal frame, composed,
// turned about an axis, applied to vectors. Private to the library.

struct VOKFlightQuaternion {
    double x = 0.0, y = 0.0, z = 0.0, w = 1.0;  // identity by default

    // The rotation taking the x, y, z axes to the orthonormal, right-handed columns a, b, c
    // (Shepperd's choice of the largest pivot, so that no frame loses precision); normalised.
    static VOKFlightQuaternion FromFrame(const double a[3], const double b[3], const double c[3]);
    // The rotation by angle (radians) about the unit axis.
    static VOKFlightQuaternion AboutAxis(const double axis[3], double angle);

    VOKFlightQuaternion Conjugate() const { return {-x, -y, -z, w}; }
    // This rotation after other: (this * other) applied to v is this applied to (other applied
    // to v).
    VOKFlightQuaternion operator*(const VOKFlightQuaternion& other) const;
    // v rotated into out (out may be v).
    void Rotate(const double v[3], double out[3]) const;
};
