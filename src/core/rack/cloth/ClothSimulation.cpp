/*
 * Simulates hanging cloth as particles joined by distance links. buildMesh fills the particle and
 * link lists, and step then moves the particles in place. Velocity is not stored: it is the gap
 * between pos and old, so both lists must keep the same length and order. Before a mesh exists,
 * step does nothing and kinetic returns 0.
 */
#include "core/rack/cloth/ClothSimulation.h"

#include <algorithm>
#include <cmath>

namespace kelvane {

namespace {
// Holds because particle (r, c) has index r * kCols + c, which puts row 0 first.
constexpr int kPinned = ClothSimulation::kCols; // indices below this are the pinned row
constexpr int kPasses = 6;
constexpr double kMinDistance = 0.0001;
} // namespace

void ClothSimulation::buildMesh(ClothVec origin, double width, double height, double rowSign) {
    const double dx = width / (kCols - 1);
    const double dy = height / (kRows - 1);
    const double diagonal = std::sqrt(dx * dx + dy * dy);
    pos.clear();
    pos.reserve(kParticles);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c)
            pos.append({origin.x + c * dx, origin.y + rowSign * r * dy});
    }
    // Equal lists mean zero velocity, so a rebuilt mesh starts without motion.
    old = pos;
    links.clear();
    links.reserve(kLinks);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const int i = r * kCols + c;
            const bool right = c < kCols - 1;
            const bool down = r < kRows - 1;
            if (right)
                links.append({i, i + 1, dx, false});
            if (down)
                links.append({i, i + kCols, dy, false});
            if (right && down) {
                links.append({i, i + kCols + 1, diagonal, true});
                links.append({i + 1, i + kCols, diagonal, true});
            }
        }
    }
}

void ClothSimulation::step(double dt, const Pin& pin) {
    if (pos.isEmpty())
        return;
    const double h = dt * 0.5;
    // A displacement per substep: at dt = 1/60, h is 1/120 and a gravity of 1400 adds about 0.097.
    const ClothVec pull = gravity * (h * h);
    ClothVec* p = pos.data();
    ClothVec* o = old.data();
    const qsizetype count = pos.size();
    for (int sub = 0; sub < 2; ++sub) {
        for (qsizetype i = kPinned; i < count; ++i) {
            const ClothVec cur = p[i];
            const ClothVec prev = o[i];
            o[i] = cur;
            p[i] = cur + (cur - prev) * damping + pull;
        }
        // Setting old as well leaves the pinned row without velocity; the passes below then pull
        // the free rows towards its new place.
        for (int i = 0; i < kPinned; ++i) {
            const ClothVec at = pin(i);
            p[i] = at;
            o[i] = at;
        }
        const Link* const first = links.constData();
        const Link* const last = first + links.size();
        for (int pass = 0; pass < kPasses; ++pass) {
            for (const Link* l = first; l != last; ++l) {
                const Link& link = *l;
                const ClothVec d = p[link.b] - p[link.a];
                // The floor keeps the division below finite when two particles coincide.
                const double dist = std::max(std::sqrt(d.x * d.x + d.y * d.y), kMinDistance);
                // Stretch is corrected harder than compression, so the cloth folds more easily
                // than it lengthens. A non-shear link of rest 10 stretched to 12 gives an off of
                // length 1; two free ends moving 1 each restore 10.
                const double k = dist > link.rest ? (link.shear ? 0.5 : 1.0) : (link.shear ? 0.05 : 0.15);
                const ClothVec off = d * ((dist - link.rest) / dist * 0.5 * k);
                const bool aFree = link.a >= kPinned;
                const bool bFree = link.b >= kPinned;
                // A free end tied to a pinned one moves the whole way.
                if (aFree)
                    p[link.a] = p[link.a] + off * (bFree ? 1.0 : 2.0);
                if (bFree)
                    p[link.b] = p[link.b] - off * (aFree ? 1.0 : 2.0);
            }
        }
    }
}

// After a step the pinned row adds 0, since its pos and old are equal.
double ClothSimulation::kinetic() const {
    const qsizetype n = std::min(pos.size(), old.size());
    double sum = 0;
    for (qsizetype i = 0; i < n; ++i)
        sum += std::abs(pos[i].x - old[i].x) + std::abs(pos[i].y - old[i].y);
    return sum;
}

} // namespace kelvane
