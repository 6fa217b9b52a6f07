// A child window for OpenGL rendering with the fixed-function pipeline (a compatibility profile). Where
// the platform can make no OpenGL context (the offscreen platform, a display without GL) the window is a
// plain one that shows only its clear colour, so forms that hold a view still open everywhere.
#pragma once

#include "Wnd.h"

class CGLWnd : public CWnd {
public:
    // Probes once whether an OpenGL context with the profile can be made and made current.
    static bool ContextAvailable();
    ~CGLWnd() override;

    BOOL Create(const RECT& r, CWnd* parent, int id);
    // TRUE when the window renders with OpenGL (FALSE: the plain stand-in).
    BOOL HasContext() const { return m_bGL; }
    // The colour the plain stand-in shows.
    void SetClearColour(COLORREF c);
    // Asks for a frame; it is drawn by OnRenderGL from the window's paint.
    void Render();
    // Renders a frame now and copies it (with OpenGL); the stand-in's pixels otherwise.
    bool GrabFrame(CImage& out);
    // Where the frame is drawn: the context is current and the window's framebuffer bound.
    virtual void OnRenderGL(int width, int height) {}
    virtual void OnMouseMove(UINT flags, int x, int y) {}

private:
    BOOL m_bGL = FALSE;
    COLORREF m_crClear = 0;
};
