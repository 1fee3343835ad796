#pragma once

// Geometry of quads for the scene tests.

#include "MVLib/K_Utils.h"

#include <cmath>

// The outward unit normal of a face from its corner order (counter-clockwise
// seen from the front).
inline T3Vector FrontNormal(const TQuadRec &q)
{
    const T3Vector a{q.P2.x - q.P1.x, q.P2.y - q.P1.y, q.P2.z - q.P1.z};
    const T3Vector b{q.P4.x - q.P1.x, q.P4.y - q.P1.y, q.P4.z - q.P1.z};
    const T3Vector n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    return {n.x / len, n.y / len, n.z / len};
}
