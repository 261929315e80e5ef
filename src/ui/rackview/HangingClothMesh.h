#pragma once

#include "ui/rackview/ClothMeshRenderer.h"

#include <QImage>

class QPainter;

namespace kelvane {

class HangingCloth;

// Draws one hanging cloth: the image on the mesh and, for a copied or selected item, the outline.
// Passes the item's size and activity on to its cloth: the first inputs configure and wake it, a
// later size only rebuilds the mesh, a change of activity wakes it.
class HangingClothMesh {
public:
    explicit HangingClothMesh(HangingCloth& cloth) : m_cloth(cloth) {}

    void setInputs(const QImage& image, double width, double height, bool active, bool copied, bool selected);

    // The canvas's size: the cloth with 14 points of room on each side and 14 below.
    QSizeF canvasSize() const { return {m_width + 28, m_height + 14}; }
    // Paints the canvas with its top left corner at the painter's origin.
    void paint(QPainter& painter);

private:
    HangingCloth& m_cloth;
    ClothMeshCache m_cache;
    QImage m_image;
    double m_width = 0;
    double m_height = 0;
    bool m_active = false;
    bool m_copied = false;
    bool m_selected = false;
    bool m_shown = false;
};

} // namespace kelvane
