// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windowsurface_x11.h"

#include "platform/qtx11.h"
#include "platform/xcbreply.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtEndian>

#include <algorithm>
#include <vector>

#include <xcb/xcb.h>

namespace mivora {

namespace {

// The window's depth when its pixels are 0x??RRGGBB in 32 bits, in the byte order of our own
// memory (so that a picture's rows go out as they are); 0 otherwise.
std::uint8_t DirectDepth(xcb_connection_t* c, xcb_window_t window) {
    const auto attributes = XcbReply<xcb_get_window_attributes_reply_t>(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    if (!attributes)
        return 0;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int ours = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST;
    if (setup->image_byte_order != ours)
        return 0;
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                if (v.data->visual_id != attributes->visual)
                    continue;
                const bool rgb = v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                                 v.data->red_mask == 0xFF0000 && v.data->green_mask == 0xFF00 &&
                                 v.data->blue_mask == 0xFF;
                if (!rgb)
                    return 0;
                for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
                    if (f.data->depth == d.data->depth)
                        return f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32 ? d.data->depth : 0;
                return 0;
            }
    return 0;
}

// Two graphics contexts on the window, one that copies and one that exclusive-ors, both without
// exposure events (nothing here copies from the window).
class X11WindowSurface final : public WindowSurface {
public:
    X11WindowSurface(xcb_connection_t* c, xcb_window_t window, std::uint8_t depth)
        : app_(QCoreApplication::instance()), c_(c), window_(window), depth_(depth),
          copy_(xcb_generate_id(c)), xor_(xcb_generate_id(c)) {
        // The request's length counts 4-byte units; the header of a PutImage is 24 bytes.
        maxBytes_ = std::size_t(xcb_get_maximum_request_length(c)) * 4 - 24;
        const std::uint32_t copy[] = {XCB_GX_COPY, 0};
        xcb_create_gc(c, copy_, window, XCB_GC_FUNCTION | XCB_GC_GRAPHICS_EXPOSURES, copy);
        const std::uint32_t exclusive[] = {XCB_GX_XOR, rgb_, 0};
        xcb_create_gc(c, xor_, window, XCB_GC_FUNCTION | XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES,
                      exclusive);
    }

    ~X11WindowSurface() override {
        // Qt's connection outlives its windows; at the application's end it may be gone already.
        if (!app_)
            return;
        xcb_free_gc(c_, copy_);
        xcb_free_gc(c_, xor_);
        xcb_flush(c_);
    }

    void Put(const std::uint32_t* picture, int stride, QSize size, QRect part) override {
        part &= QRect(QPoint(0, 0), size);
        if (part.isEmpty() || !Live())
            return;
        const std::size_t rowBytes = std::size_t(part.width()) * 4;
        const int rowsPerRequest = int(std::max<std::size_t>(1, maxBytes_ / rowBytes));
        for (int y = part.top(); y <= part.bottom(); y += rowsPerRequest) {
            const int rows = std::min(rowsPerRequest, part.bottom() + 1 - y);
            rows_.resize(std::size_t(rows) * std::size_t(part.width()));
            for (int r = 0; r < rows; ++r)
                std::copy_n(picture + std::ptrdiff_t(y + r) * stride + part.x(), part.width(),
                            rows_.begin() + std::ptrdiff_t(r) * part.width());
            xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, copy_, std::uint16_t(part.width()),
                          std::uint16_t(rows), std::int16_t(part.x()), std::int16_t(y), 0, depth_,
                          std::uint32_t(rows_.size() * 4),
                          reinterpret_cast<const std::uint8_t*>(rows_.data()));
        }
        xcb_flush(c_);
    }

    void Xor(std::span<const QRect> rects, std::uint32_t rgb) override {
        if (rects.empty() || !Live())
            return;
        rgb &= 0xFFFFFF;
        if (rgb != rgb_) {
            xcb_change_gc(c_, xor_, XCB_GC_FOREGROUND, &rgb);
            rgb_ = rgb;
        }
        boxes_.clear();
        for (const QRect& r : rects)
            boxes_.push_back({std::int16_t(r.x()), std::int16_t(r.y()), std::uint16_t(r.width()),
                              std::uint16_t(r.height())});
        // 12 bytes of header, 8 a rectangle; a hand has a few hundred at most.
        const std::size_t perRequest = std::max<std::size_t>(1, (maxBytes_ + 12) / 8);
        for (std::size_t i = 0; i < boxes_.size(); i += perRequest)
            xcb_poly_fill_rectangle(c_, window_, xor_, std::uint32_t(std::min(perRequest, boxes_.size() - i)),
                                    boxes_.data() + i);
        xcb_flush(c_);
    }

private:
    // The connection lives as long as the application; a request on a connection that failed is
    // dropped by xcb itself.
    [[nodiscard]] bool Live() const { return !app_.isNull(); }

    QPointer<QCoreApplication> app_;
    xcb_connection_t* c_;
    xcb_window_t window_;
    std::uint8_t depth_;
    xcb_gcontext_t copy_, xor_;
    std::uint32_t rgb_ = 0;
    std::size_t maxBytes_ = 0;
    std::vector<std::uint32_t> rows_;
    std::vector<xcb_rectangle_t> boxes_;
};

} // namespace

bool X11WindowSurfacesAvailable() {
    return QtXcbConnection() != nullptr;
}

std::unique_ptr<WindowSurface> NewX11WindowSurface(std::uintptr_t window) {
    xcb_connection_t* c = QtXcbConnection();
    if (!c || !window || xcb_connection_has_error(c))
        return nullptr;
    const std::uint8_t depth = DirectDepth(c, xcb_window_t(window));
    if (!depth)
        return nullptr;
    return std::make_unique<X11WindowSurface>(c, xcb_window_t(window), depth);
}

} // namespace mivora
