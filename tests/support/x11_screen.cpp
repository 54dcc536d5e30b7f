/*
 * Copies the X root window into a vector of colours, top row first. It opens its own connection to
 * the default display, fetches the image in one request and converts each pixel through the
 * image's colour masks. Image and connection are closed before the pixels are returned.
 */
#include "tests/support/x11_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zel::test {

std::expected<ScreenPixels, std::string> x11ScreenPixels() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return std::unexpected(std::string("cannot open the display"));
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) {
    XCloseDisplay(display);
    return std::unexpected(std::string("cannot read the screen"));
  }
  ScreenPixels screen{attributes.width, attributes.height, {}};
  screen.pixels.reserve(static_cast<std::size_t>(screen.width) * screen.height);
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      // A true-colour screen: red, green and blue in the pixel value's masks.
      const unsigned long value = XGetPixel(image, x, y);
      // Shifts mask and value together until the mask's lowest set bit is at bit 0: value 0x123456
      // with mask 0xFF00 gives 0x3400, then 0x34. The test for zero stops an empty mask from
      // looping forever.
      const auto channel = [&](unsigned long mask) {
        unsigned long bits = value & mask;
        while (mask != 0 && (mask & 1) == 0) {
          mask >>= 1;
          bits >>= 1;
        }
        return static_cast<player_ui::sdl::Color>(bits & 0xFF);
      };
      // Red ends up in the lowest byte and alpha is fully opaque, so 0x123456 with red in the top
      // mask becomes 0xFF563412.
      screen.pixels.push_back(0xFF000000u | channel(image->blue_mask) << 16 |
                              channel(image->green_mask) << 8 | channel(image->red_mask));
    }
  }
  XDestroyImage(image);
  XCloseDisplay(display);
  return screen;
}

}  // namespace zel::test
