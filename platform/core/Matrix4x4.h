#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"

#include <iosfwd>

namespace platform
{

// A 4x4 matrix acting on column vectors (M * v), so A * B applies B first. Stored column-major: element
// (row r, column c) is m[c * 4 + r], the layout OpenGL uploads without transposing.
struct Matrix4x4
{
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0,
                   0, 0, 1, 0, 0, 0, 0, 1}; // default-constructed matrices are the identity

    static const Matrix4x4 identity;
    static const Matrix4x4 zero;

    constexpr float operator()(int aRow, int aColumn) const { return m[aColumn * 4 + aRow]; }
    constexpr float& operator()(int aRow, int aColumn) { return m[aColumn * 4 + aRow]; }

    constexpr Vector4 GetColumn(int anIndex) const
    {
        return {m[anIndex * 4], m[anIndex * 4 + 1], m[anIndex * 4 + 2], m[anIndex * 4 + 3]};
    }
    constexpr void SetColumn(int anIndex, const Vector4& aColumn)
    {
        m[anIndex * 4] = aColumn.x;
        m[anIndex * 4 + 1] = aColumn.y;
        m[anIndex * 4 + 2] = aColumn.z;
        m[anIndex * 4 + 3] = aColumn.w;
    }
    constexpr Vector4 GetRow(int anIndex) const
    {
        return {m[anIndex], m[4 + anIndex], m[8 + anIndex], m[12 + anIndex]};
    }
    constexpr void SetRow(int anIndex, const Vector4& aRow)
    {
        m[anIndex] = aRow.x;
        m[4 + anIndex] = aRow.y;
        m[8 + anIndex] = aRow.z;
        m[12 + anIndex] = aRow.w;
    }

    Matrix4x4 operator*(const Matrix4x4& anOther) const;
    constexpr Vector4 operator*(const Vector4& aVector) const
    {
        return {m[0] * aVector.x + m[4] * aVector.y + m[8] * aVector.z + m[12] * aVector.w,
                m[1] * aVector.x + m[5] * aVector.y + m[9] * aVector.z + m[13] * aVector.w,
                m[2] * aVector.x + m[6] * aVector.y + m[10] * aVector.z + m[14] * aVector.w,
                m[3] * aVector.x + m[7] * aVector.y + m[11] * aVector.z + m[15] * aVector.w};
    }
    // Approximate, column by column as for Vector4.
    bool operator==(const Matrix4x4& anOther) const;
    bool operator!=(const Matrix4x4& anOther) const { return !(*this == anOther); }

    // A point through the full matrix, divided by the resulting w (projections).
    Vector3 MultiplyPoint(const Vector3& aPoint) const;
    // A point through an affine matrix (the bottom row taken as 0 0 0 1): transforms.
    constexpr Vector3 MultiplyPoint3x4(const Vector3& aPoint) const
    {
        return {m[0] * aPoint.x + m[4] * aPoint.y + m[8] * aPoint.z + m[12],
                m[1] * aPoint.x + m[5] * aPoint.y + m[9] * aPoint.z + m[13],
                m[2] * aPoint.x + m[6] * aPoint.y + m[10] * aPoint.z + m[14]};
    }
    // A direction: the upper 3x3 only, no translation.
    constexpr Vector3 MultiplyVector(const Vector3& aVector) const
    {
        return {m[0] * aVector.x + m[4] * aVector.y + m[8] * aVector.z,
                m[1] * aVector.x + m[5] * aVector.y + m[9] * aVector.z,
                m[2] * aVector.x + m[6] * aVector.y + m[10] * aVector.z};
    }

    // The general inverse; the zero matrix when this one is singular.
    Matrix4x4 Inverse() const;
    Matrix4x4 Transpose() const;
    float Determinant() const;

    // The translation column.
    constexpr Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
    // The rotation of a TRS matrix, scale divided out (mirroring scale is not recovered).
    Quaternion Rotation() const;
    // Lengths of the first three columns: the scale of a TRS matrix, signs lost.
    Vector3 LossyScale() const;

    static Matrix4x4 Translate(const Vector3& anOffset);
    static Matrix4x4 Rotate(const Quaternion& aRotation);
    static Matrix4x4 Scale(const Vector3& aScale);
    // Local-to-parent transform: scale first, then rotation, then translation.
    static Matrix4x4 TRS(const Vector3& aPosition, const Quaternion& aRotation, const Vector3& aScale);
    // The local-to-world transform of an object at aFrom looking at aTo (not a view matrix: invert it for
    // that).
    static Matrix4x4 LookAt(const Vector3& aFrom, const Vector3& aTo, const Vector3& anUp = Vector3::up);

    // Projections from this game's view space (x right, y up, looking down +z, left-handed) to OpenGL clip
    // space: x and y in -1..1 after the divide, z from -1 at the near plane to +1 at the far plane, and clip
    // w = view z. OpenGL's normalised device space is itself left-handed, so nothing is mirrored.
    static Matrix4x4 Perspective(float aFieldOfViewDegrees, float anAspect, float aNear, float aFar);
    static Matrix4x4 Ortho(float aLeft, float aRight, float aBottom, float aTop, float aNear, float aFar);
};

inline constexpr Matrix4x4 Matrix4x4::identity{};
inline constexpr Matrix4x4 Matrix4x4::zero{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};

std::ostream& operator<<(std::ostream& aStream, const Matrix4x4& aMatrix);

} // namespace platform
