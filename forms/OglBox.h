// CxOglBox: a child window of the form with a three-dimensional scene drawn through OpenGL's fixed
// pipeline (record kind 15). The engine sets up the projection, a camera that the mouse turns and moves,
// and one white light; the program draws the scene in m_pOnGlDraw. Without OpenGL on the display the view
// shows its clear colour only.
#pragma once

#include "Dialog.h"
#include "Object.h"
#include "platform/qt/GLView.h"

class CxOglBox : public CGLWnd, public CxObject {
public:
    CxOglBox() { m_iKind = kKindOglBox; }

    int m_bContextMade = 0;
    int m_iEdgeStyle = 3;
    CRect m_rcCurrent;  // where the window was last placed
    int m_iLastX = 0, m_iLastY = 0;
    float m_fCameraX = 0, m_fCameraY = 0, m_fCameraZ = -2;
    float m_fTurnX = 0, m_fTurnY = 0;  // degrees
    float m_fStep = 0.2f;
    short m_iClearColour = 0;  // red in the low byte, green in the high byte; negative: blue
    double m_dLightDistance = 20;
    double m_dLightAngle = 30;  // radians, about the vertical axis
    double m_dAmbient = 1, m_dDiffuse = 1, m_dSpecular = 1;
    CxNotifyCallback m_pOnGlDraw = nullptr;
    CRect m_rcTarget;  // the pixel box inset by 2 pixels, from each drawing

    // How the form loads, files and routes views (the wheel moves every view's camera).
    static CxDialog::KindHandler KindHandler();

    bool ReadRecord(const short* rec) override;
    bool Create() override;
    bool Draw(CDC* dc, CxTransform* t) override;
    void Render();
    void OnMouseMove(UINT flags, int x, int y) override;
    void OnWheel(int delta);

    // The camera arithmetic of a mouse move and of the wheel, without drawing.
    void MoveCamera(UINT flags, int x, int y);
    void WheelCamera(int delta);
    // The clear colour as red, green and blue from 0 to 1.
    void ClearColour(float& r, float& g, float& b) const;
    COLORREF ClearColourRef() const;
    // The perspective frustum (35 degrees vertically, near 0.1) of a target; false for an empty one.
    static bool Frustum(int width, int height, double& xmax, double& ymax);
    static constexpr double kNear = 0.1, kFar = 20000, kFieldOfView = 35;

protected:
    void OnRenderGL(int width, int height) override;
};
