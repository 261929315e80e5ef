#pragma once

#include <QList>

#include <functional>

namespace kelvane {

// A 2-vector of doubles for the cloth's particles.
struct ClothVec {
    double x = 0;
    double y = 0;

    ClothVec operator+(const ClothVec& o) const { return {x + o.x, y + o.y}; }
    ClothVec operator-(const ClothVec& o) const { return {x - o.x, y - o.y}; }
    ClothVec operator*(double s) const { return {x * s, y * s}; }
    friend bool operator==(const ClothVec&, const ClothVec&) = default;
};

// A small position-Verlet particle cloth: a 7 x 11 mesh whose top row is pinned by the owner.
// It holds no timer; the owner steps it once per frame and reads the positions back.
class ClothSimulation {
public:
    static constexpr int kCols = 7;
    static constexpr int kRows = 11;
    static constexpr int kParticles = kCols * kRows;
    static constexpr int kLinks = 256;

    struct Link {
        int a = 0;
        int b = 0;
        double rest = 0;
        bool shear = false;
    };

    // Where pinned particle i (0 to 6) must be.
    using Pin = std::function<ClothVec(int index)>;

    ClothVec gravity{0, 1400};
    double damping = 0.985;
    QList<ClothVec> pos;
    QList<ClothVec> old;
    QList<Link> links;

    // Lays out the mesh at rest for a cloth of `width` x `height`: particle (r, c) at
    // origin + (c * dx, rowSign * r * dy), and the links row by row, which the relaxation's result
    // depends on. rowSign is +1 where y grows downwards, -1 where it grows upwards.
    void buildMesh(ClothVec origin, double width, double height, double rowSign = 1);

    // Two substeps of dt / 2: integrate the free particles, pin the top row, relax the links.
    void step(double dt, const Pin& pin);

    // City-block distance all particles moved in the last substep.
    double kinetic() const;
};

} // namespace kelvane
