/*
 * Shows an OpenGL scene in a window of its own, two pixels inside the item's box. Draw works out
 * the box, draws the edge and calls Render, which moves the window if its target changed and
 * starts a frame. OnRenderGL sets projection, camera and light before the m_pOnGlDraw callback
 * adds the scene. Mouse and wheel input change the camera and call Render directly, so the form
 * need not be redrawn. Printing copies a grabbed frame instead.
 */
#include "OglBox.h"

#include "Dialog.h"
#include "RecordReader.h"
#include "numerics/Constants.h"

#include <GL/gl.h>

#include <cmath>

bool CxOglBox::ReadRecord(const short* rec)
{
    RecordReader r(rec);
    if (!ReadFrame(r, kKindOglBox, 2)) return false;
    ReadBox(r, false);
    m_iEdgeStyle = r.Word(9);
    // The cast keeps the word's sign, which decides the blue part of the clear colour.
    m_iClearColour = static_cast<short>(r.Word(10));
    m_bValid = r.Ok();
    return m_bValid != 0;
}

// Red is the low byte and green the high byte; blue is full when the signed word is negative, that
// is, when green is 128 or more. 0x80FF gives red 255, green 128 and blue 255. ClearColourRef must
// follow the same rule, or printed and live backgrounds would differ.
void CxOglBox::ClearColour(float& r, float& g, float& b) const
{
    const auto w = static_cast<unsigned short>(m_iClearColour);
    r = (w & 0xFF) / 255.0f;
    g = ((w >> 8) & 0xFF) / 255.0f;
    b = m_iClearColour < 0 ? 1.0f : 0.0f;
}

COLORREF CxOglBox::ClearColourRef() const
{
    const auto w = static_cast<unsigned short>(m_iClearColour);
    return RGB(w & 0xFF, (w >> 8) & 0xFF, m_iClearColour < 0 ? 255 : 0);
}

bool CxOglBox::Create()
{
    if (!m_bValid || !m_pParent) return false;
    SetClearColour(ClearColourRef());
    if (!CGLWnd::Create(RECT{}, m_pParent, 0)) return false;
    m_bContextMade = HasContext();
    m_rcCurrent.SetRectEmpty();
    return true;
}

bool CxOglBox::Draw(CDC* dc, CxTransform* t)
{
    const bool printing = t && t->m_bPrinting;
    if (!m_bVisible) {
        if (!printing && m_hWnd) ShowWindow(SW_HIDE);
        return true;
    }
    if (!m_bValid || !dc || !t) return false;
    CRect box = PixelBox(*t);
    box.NormalizeRect();
    CRect target = box;
    target.DeflateRect(2, 2);
    // A box less than four pixels wide or high turns inside out when deflated; an empty rectangle
    // at its corner replaces it.
    if (target.IsRectEmpty()) target = CRect(box.left, box.top, box.left, box.top);
    static const UINT kEdges[4] = {EDGE_BUMP, EDGE_ETCHED, EDGE_RAISED, EDGE_SUNKEN};
    if (m_iEdgeStyle >= 0 && m_iEdgeStyle <= 3) {
        RECT e = box;
        dc->DrawEdge(&e, kEdges[m_iEdgeStyle], BF_RECT);
    }
    if (printing) {
        // The page gets the view's last frame (or its clear colour), scaled into the box.
        CImage frame;
        if (!target.IsRectEmpty()) {
            if (m_hWnd && GrabFrame(frame) && frame.GetWidth() > 0 && frame.GetHeight() > 0)
                dc->DrawImage(frame, target.left, target.top, target.Width(), target.Height(), 0, 0, frame.GetWidth(),
                              frame.GetHeight());
            else
                dc->FillSolidRect(target, ClearColourRef());
        }
        return true;
    }
    // Only screen drawings get this far, so printing cannot overwrite the boxes used for placing
    // the live window.
    m_rcPixel = box;
    m_rcTarget = target;
    if (m_hWnd && !IsWindowVisible()) ShowWindow(SW_SHOW);
    Render();
    return true;
}

void CxOglBox::Render()
{
    if (!m_hWnd) return;
    // Mouse moves come through here too, so the window is moved only when its target really
    // changed.
    if (!(m_rcTarget == m_rcCurrent)) {
        MoveWindow(m_rcTarget, FALSE);
        m_rcCurrent = m_rcTarget;
    }
    // A target of no size has nothing to show and no aspect.
    if (m_rcTarget.IsRectEmpty()) return;
    CGLWnd::Render();
}

// Half the height of the near plane follows from half the field of view, and the width from the
// aspect: a 200 by 100 view gets xmax twice ymax. Sizes of zero or less are refused, which avoids
// a division by zero.
bool CxOglBox::Frustum(int width, int height, double& xmax, double& ymax)
{
    if (width <= 0 || height <= 0) return false;
    ymax = kNear * std::tan(kFieldOfView * 0.5 * kPi / 180.0);
    xmax = ymax * width / height;
    return true;
}

void CxOglBox::OnRenderGL(int width, int height)
{
    double xmax, ymax;
    if (!Frustum(width, height, xmax, ymax)) return;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-xmax, xmax, -ymax, ymax, kNear, kFar);
    glMatrixMode(GL_MODELVIEW);

    float r, g, b;
    ClearColour(r, g, b);
    glClearColor(r, g, b, 1.0f);
    glClearDepth(1.0);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glLoadIdentity();
    // GL applies the last call to the vertices first: the scene turns about its own origin, then
    // shifts by the camera offsets.
    glTranslatef(m_fCameraX, m_fCameraY, m_fCameraZ);
    glRotatef(m_fTurnX, 1, 0, 0);
    glRotatef(m_fTurnY, 0, 1, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);

    auto grey = [](double v, GLfloat out[4]) {
        out[0] = out[1] = out[2] = static_cast<GLfloat>(v);
        out[3] = 1;
    };
    GLfloat ambient[4], diffuse[4], specular[4];
    grey(m_dAmbient, ambient);
    grey(m_dDiffuse, diffuse);
    grey(m_dSpecular, specular);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    // The light's height equals its distance from the vertical axis, so the angle swings it round
    // that axis; angle 0 gives (0, lr, lr).
    const double lr = m_fStep * 5 * m_dLightDistance;
    const GLfloat position[4] = {static_cast<GLfloat>(lr * std::sin(m_dLightAngle)), static_cast<GLfloat>(lr),
                                 static_cast<GLfloat>(lr * std::cos(m_dLightAngle)), 1};
    // GL transforms a light position by the matrix current at the call. Starting from the identity
    // keeps the camera out of it, so the light does not turn with the scene; the pop brings the
    // camera back for the callback.
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(position[0], position[1], position[2]);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glPopMatrix();
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);

    if (m_pOnGlDraw) m_pOnGlDraw(m_pDialog, m_pUserData);
    glFlush();
}

// The last position is stored even with no button down, so a drag starts from where the pointer is
// and the view does not jump. The left button turns by half a degree per pixel, the right one
// shifts and the middle one moves in depth; if several are down, the first in that order wins.
void CxOglBox::MoveCamera(UINT flags, int x, int y)
{
    const int dx = x - m_iLastX, dy = y - m_iLastY;
    m_iLastX = x;
    m_iLastY = y;
    auto wrap = [](float& a) {
        // An angle past a full turn restarts at 0 and drops the excess: 360.5 becomes 0.
        if (a > 360 || a < -360) a = 0;
    };
    if (flags & MK_LBUTTON) {
        m_fTurnX += dy * 0.5f;
        m_fTurnY += dx * 0.5f;
        wrap(m_fTurnX);
        wrap(m_fTurnY);
    } else if (flags & MK_RBUTTON) {
        m_fCameraX += dx * 0.05f;
        m_fCameraY -= dy * 0.05f;
    } else if (flags & MK_MBUTTON) {
        m_fCameraZ -= dy * 0.1f;
    }
}

// Scaled by the scene's step: a delta of 120 moves the camera a tenth of m_fStep.
void CxOglBox::WheelCamera(int delta) { m_fCameraZ += delta * m_fStep / 1200.0f; }

void CxOglBox::OnMouseMove(UINT flags, int x, int y)
{
    MoveCamera(flags, x, y);
    Render();
}

void CxOglBox::OnWheel(int delta)
{
    WheelCamera(delta);
    Render();
}

CxDialog::KindHandler CxOglBox::KindHandler()
{
    CxDialog::KindHandler h;
    h.create = []() -> CxObject* { return new CxOglBox; };
    h.file = [](CxDialog& form, CxObject* item) { form.m_vOglBoxes.push_back(static_cast<CxOglBox*>(item)); };
    // The pointer position is not used: a wheel turn reaches each valid view on the form.
    h.wheel = [](CxDialog& form, CDC*, UINT, short delta, CPoint) {
        for (CxOglBox* v : form.m_vOglBoxes)
            if (v->m_bValid) v->OnWheel(delta);
    };
    return h;
}
