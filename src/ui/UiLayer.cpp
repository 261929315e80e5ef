// Anchors the widget layer's library; the subsystem folders add the widgets.
namespace kelvane::ui {
int uiLayerAnchor() {
    return 0;
}
} // namespace kelvane::ui
