"""PNG encoding of the library's BGRA renders, with the standard library."""

import struct
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode_png(bgra, width, height, stride):
    """`height` rows of `width` BGRA pixels, `stride` bytes apart, as a PNG:
    RGB when every pixel is opaque (a render always is), RGBA otherwise."""
    packed = b"".join(bgra[row * stride:row * stride + width * 4] for row in range(height))
    blue, green, red, alpha = packed[0::4], packed[1::4], packed[2::4], packed[3::4]
    opaque = alpha.count(b"\xff") == len(alpha)
    channels = 3 if opaque else 4
    pixels = bytearray(len(blue) * channels)
    pixels[0::channels] = red
    pixels[1::channels] = green
    pixels[2::channels] = blue
    if not opaque:
        pixels[3::channels] = alpha
    row_bytes = width * channels
    raw = b"".join(b"\x00" + bytes(pixels[row * row_bytes:(row + 1) * row_bytes])
                   for row in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2 if opaque else 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) +
            _chunk(b"IDAT", zlib.compress(raw, 6)) + _chunk(b"IEND", b""))
