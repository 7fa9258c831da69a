/*
 * Decodes an image, from a file or from a "GIF" resource, into a GDI bitmap through the Windows
 * Imaging Component. Both entry points give LoadWith a small function that makes a decoder from
 * their own kind of source; LoadWith supplies COM and the factory around it, and BitmapFromDecoder
 * turns the first frame into pixels. A failed step ends in a null handle, and on success the
 * caller owns the bitmap.
 */
#include "aygshell.h"

#include <objbase.h>
#include <wincodec.h>

#include "ScopedHandles.h"

namespace {

// First frame of a decoder, as a top-down 32-bit DIB section.
HBITMAP BitmapFromDecoder(IWICImagingFactory* factory, IWICBitmapDecoder* decoder)
{
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    UINT width = 0, height = 0;
    // The size limit keeps the later products within 32 bits: 16384 x 16384 x 4 is 1073741824
    // bytes. The chain stops at the first failure, so no call uses an interface that was not
    // received.
    if (FAILED(decoder->GetFrame(0, frame.Receive())) || FAILED(factory->CreateFormatConverter(converter.Receive()))
        || FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone,
                                        nullptr, 0.0, WICBitmapPaletteTypeCustom))
        || FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0
        || width > 16384 || height > 16384)
        return nullptr;

    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = static_cast<LONG>(width);
    // A negative height makes the rows run top-down, the order in which CopyPixels writes them.
    bmi.bmiHeader.biHeight = -static_cast<LONG>(height);
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueBitmap bitmap(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap)
        return nullptr;
    // Four-byte pixels need no padding at the end of a row: a width of 3 gives 12 bytes.
    const UINT stride = width * 4;
    if (FAILED(converter->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(bits))))
        return nullptr;
    // WIC fills the unused fourth byte with 255; GDI compares whole pixels (colour keys),
    // so it must be 0 as in any other 32-bit BI_RGB bitmap.
    DWORD* pixel = static_cast<DWORD*>(bits);
    for (UINT i = 0; i < width * height; ++i)
        pixel[i] &= 0x00FFFFFF;
    GdiFlush();
    return bitmap.Release();
}

HBITMAP LoadWith(HBITMAP (*decode)(IWICImagingFactory*, const void*), const void* source)
{
    // Declared before the factory and so destroyed after it: COM must still be up when the factory
    // is released.
    ComScope com;
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, factory.ReceiveVoid())))
        return nullptr;
    return decode(factory.Get(), source);
}

}  // namespace

extern "C" HBITMAP SHLoadImageFile(LPCWSTR pszFileName)
{
    if (!pszFileName || !*pszFileName)
        return nullptr;
    return LoadWith([](IWICImagingFactory* factory, const void* source) -> HBITMAP {
        ComPtr<IWICBitmapDecoder> decoder;
        if (FAILED(factory->CreateDecoderFromFilename(static_cast<LPCWSTR>(source), nullptr, GENERIC_READ,
                                                      WICDecodeMetadataCacheOnDemand, decoder.Receive())))
            return nullptr;
        return BitmapFromDecoder(factory, decoder.Get());
    }, pszFileName);
}

extern "C" HBITMAP SHLoadImageResource(HINSTANCE hinst, UINT uIdGif)
{
    HRSRC res = FindResourceW(hinst, MAKEINTRESOURCEW(uIdGif), L"GIF");
    if (!res)
        return nullptr;
    HGLOBAL loaded = LoadResource(hinst, res);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    DWORD size = SizeofResource(hinst, res);
    if (!data || size == 0)
        return nullptr;
    // The decode function takes a single pointer, and a lambda must have no captures to become a
    // plain function pointer, so address and size travel together in this struct.
    struct Blob { const void* data; DWORD size; } blob = { data, size };
    return LoadWith([](IWICImagingFactory* factory, const void* source) -> HBITMAP {
        const Blob* b = static_cast<const Blob*>(source);
        ComPtr<IWICStream> stream;
        ComPtr<IWICBitmapDecoder> decoder;
        if (FAILED(factory->CreateStream(stream.Receive()))
            || FAILED(stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(b->data)), b->size))
            || FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                       decoder.Receive())))
            return nullptr;
        return BitmapFromDecoder(factory, decoder.Get());
    }, &blob);
}
