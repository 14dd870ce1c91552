/*
 * Builds, combines, inverts and takes apart 4x4 transforms and projections, relying on
 * column-major storage throughout. TRS is the core builder behind Rotate and LookAt, while
 * Translate, Scale and Ortho adjust a few elements of an identity and Perspective fills in a zero
 * matrix. Inverse and Determinant both work from the 2x2 minors that Minors computes once. Results
 * go to a new matrix, so operands stay untouched.
 */
#include "platform/core/Matrix4x4.h"

#include <ostream>

namespace platform
{

namespace
{

// The 2x2 minors of the top two rows (s) and bottom two rows (c); Laplace expansion over them gives the
// determinant and every cofactor.
struct Minors
{
    // Index i stands for the same column pair in both sets: 01, 02, 03, 12, 13, 23. Inverse
    // unpacks the fields by position, so their order and number must match its binding list.
    float s0, s1, s2, s3, s4, s5;
    float c0, c1, c2, c3, c4, c5;

    explicit Minors(const Matrix4x4& a)
        : s0(a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1)), s1(a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2)),
          s2(a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3)), s3(a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2)),
          s4(a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3)), s5(a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3)),
          c0(a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1)), c1(a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2)),
          c2(a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3)), c3(a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2)),
          c4(a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3)), c5(a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3))
    {
    }

    // Each top minor meets the bottom minor of the two columns it leaves out, so the indices add
    // up to 5. Column pairs 02 and 13 take an odd number of swaps, hence the minus at s1 and s4.
    float Determinant() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};

} // namespace

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& anOther) const
{
    Matrix4x4 result = zero;
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 4; ++row)
        {
            result.m[column * 4 + row] =
                m[row] * anOther.m[column * 4] + m[4 + row] * anOther.m[column * 4 + 1] +
                m[8 + row] * anOther.m[column * 4 + 2] + m[12 + row] * anOther.m[column * 4 + 3];
        }
    }
    return result;
}

bool Matrix4x4::operator==(const Matrix4x4& anOther) const
{
    for (int column = 0; column < 4; ++column)
    {
        if (GetColumn(column) != anOther.GetColumn(column))
        {
            return false;
        }
    }
    return true;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& aPoint) const
{
    // w = 1 lets the translation column act on the point. The resulting w must not be zero; under
    // Perspective it is the view depth, so a point at depth 4 is divided by 4.
    const Vector4 clip = *this * Vector4{aPoint, 1.0f};
    return clip.XYZ() / clip.w;
}

Matrix4x4 Matrix4x4::Inverse() const
{
    const Matrix4x4& a = *this;
    const Minors minors(a);
    const auto [s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5] = minors;
    const float determinant = minors.Determinant();
    // Only an exact zero counts as singular, so small scales still invert: a uniform scale of 0.01
    // has a determinant near 0.000001.
    if (determinant == 0.0f || !std::isfinite(determinant))
    {
        return zero;
    }
    const float k = 1.0f / determinant;
    Matrix4x4 r;
    // Columns 0 and 1 of the result use the bottom minors, columns 2 and 3 the top ones. For
    // Scale(2, 4, 5), c5 is 5 and the determinant 40, so r(0, 0) = 4 * 5 / 40 = 0.5.
    r(0, 0) = (a(1, 1) * c5 - a(1, 2) * c4 + a(1, 3) * c3) * k;
    r(0, 1) = (-a(0, 1) * c5 + a(0, 2) * c4 - a(0, 3) * c3) * k;
    r(0, 2) = (a(3, 1) * s5 - a(3, 2) * s4 + a(3, 3) * s3) * k;
    r(0, 3) = (-a(2, 1) * s5 + a(2, 2) * s4 - a(2, 3) * s3) * k;
    r(1, 0) = (-a(1, 0) * c5 + a(1, 2) * c2 - a(1, 3) * c1) * k;
    r(1, 1) = (a(0, 0) * c5 - a(0, 2) * c2 + a(0, 3) * c1) * k;
    r(1, 2) = (-a(3, 0) * s5 + a(3, 2) * s2 - a(3, 3) * s1) * k;
    r(1, 3) = (a(2, 0) * s5 - a(2, 2) * s2 + a(2, 3) * s1) * k;
    r(2, 0) = (a(1, 0) * c4 - a(1, 1) * c2 + a(1, 3) * c0) * k;
    r(2, 1) = (-a(0, 0) * c4 + a(0, 1) * c2 - a(0, 3) * c0) * k;
    r(2, 2) = (a(3, 0) * s4 - a(3, 1) * s2 + a(3, 3) * s0) * k;
    r(2, 3) = (-a(2, 0) * s4 + a(2, 1) * s2 - a(2, 3) * s0) * k;
    r(3, 0) = (-a(1, 0) * c3 + a(1, 1) * c1 - a(1, 2) * c0) * k;
    r(3, 1) = (a(0, 0) * c3 - a(0, 1) * c1 + a(0, 2) * c0) * k;
    r(3, 2) = (-a(3, 0) * s3 + a(3, 1) * s1 - a(3, 2) * s0) * k;
    r(3, 3) = (a(2, 0) * s3 - a(2, 1) * s1 + a(2, 2) * s0) * k;
    return r;
}

Matrix4x4 Matrix4x4::Transpose() const
{
    Matrix4x4 result;
    for (int row = 0; row < 4; ++row)
    {
        result.SetColumn(row, GetRow(row));
    }
    return result;
}

float Matrix4x4::Determinant() const
{
    return Minors(*this).Determinant();
}

Quaternion Matrix4x4::Rotation() const
{
    // The basis rebuilt from the forward and up columns drops the scale.
    return Quaternion::LookRotation(GetColumn(2).XYZ(), GetColumn(1).XYZ());
}

Vector3 Matrix4x4::LossyScale() const
{
    return {GetColumn(0).XYZ().Magnitude(), GetColumn(1).XYZ().Magnitude(), GetColumn(2).XYZ().Magnitude()};
}

Matrix4x4 Matrix4x4::Translate(const Vector3& anOffset)
{
    Matrix4x4 result;
    result.SetColumn(3, {anOffset, 1.0f});
    return result;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& aRotation)
{
    return TRS(Vector3::zero, aRotation, Vector3::one);
}

Matrix4x4 Matrix4x4::Scale(const Vector3& aScale)
{
    Matrix4x4 result;
    result(0, 0) = aScale.x;
    result(1, 1) = aScale.y;
    result(2, 2) = aScale.z;
    return result;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& aPosition, const Quaternion& aRotation, const Vector3& aScale)
{
    // The formulas need a unit quaternion. A quarter turn about y has y = w = 0.7071, so yy = wy =
    // 0.5; unscaled, column 0 becomes (0, 0, -1) and column 2 (1, 0, 0).
    const Quaternion& q = aRotation;
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 result;
    // Scaling whole columns equals rotation * scale, so the scale acts along the object's own
    // axes.
    result.SetColumn(0,
                     Vector4{1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz), 2.0f * (xz - wy), 0.0f} * aScale.x);
    result.SetColumn(1,
                     Vector4{2.0f * (xy - wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx), 0.0f} * aScale.y);
    result.SetColumn(2,
                     Vector4{2.0f * (xz + wy), 2.0f * (yz - wx), 1.0f - 2.0f * (xx + yy), 0.0f} * aScale.z);
    result.SetColumn(3, {aPosition, 1.0f});
    return result;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& aFrom, const Vector3& aTo, const Vector3& anUp)
{
    return TRS(aFrom, Quaternion::LookRotation(aTo - aFrom, anUp), Vector3::one);
}

Matrix4x4 Matrix4x4::Perspective(float aFieldOfViewDegrees, float anAspect, float aNear, float aFar)
{
    // aFieldOfViewDegrees is vertical; anAspect is width / height.
    const float focal = 1.0f / std::tan(aFieldOfViewDegrees * Mathf::Deg2Rad * 0.5f);
    const float depth = aFar - aNear;
    Matrix4x4 result = zero;
    result(0, 0) = focal / anAspect;
    result(1, 1) = focal;
    // With near 1 and far 3 these two are 2 and -3: view z 1 gives -1 / 1 = -1, and view z 3 gives
    // 3 / 3 = 1. The planes must differ.
    result(2, 2) = (aFar + aNear) / depth;
    result(2, 3) = -2.0f * aFar * aNear / depth;
    result(3, 2) = 1.0f;
    return result;
}

Matrix4x4 Matrix4x4::Ortho(float aLeft, float aRight, float aBottom, float aTop, float aNear, float aFar)
{
    // The identity's bottom row keeps w at 1, so a divide changes nothing. A range of 0..800 in x
    // gives scale 0.0025 and offset -1, sending 0 to -1 and 800 to 1. Opposite bounds must differ.
    Matrix4x4 result;
    result(0, 0) = 2.0f / (aRight - aLeft);
    result(1, 1) = 2.0f / (aTop - aBottom);
    result(2, 2) = 2.0f / (aFar - aNear);
    result(0, 3) = -(aRight + aLeft) / (aRight - aLeft);
    result(1, 3) = -(aTop + aBottom) / (aTop - aBottom);
    result(2, 3) = -(aFar + aNear) / (aFar - aNear);
    return result;
}

std::ostream& operator<<(std::ostream& aStream, const Matrix4x4& aMatrix)
{
    for (int row = 0; row < 4; ++row)
    {
        aStream << (row == 0 ? "[" : " ") << aMatrix.GetRow(row) << (row == 3 ? "]" : "\n");
    }
    return aStream;
}

} // namespace platform
