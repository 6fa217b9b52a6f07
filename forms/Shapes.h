// Decoration items: CxRectangle (record kind 8), CxEllipse (kind 9: ellipse, chord or arc) and CxPolygon
// (kind 10: polygon or polyline).
#pragma once

#include "Object.h"

#include <vector>

class CxRectangle : public CxObject {
public:
    CxRectangle() { m_iKind = kKindRectangle; }
    COLORREF m_crFill = 0, m_crLine = 0;
    int m_bFilled = 0;
    // 5 lies outside the styles Draw knows, so a new rectangle has no border.
    int m_iEdgeStyle = 5;

    bool ReadRecord(const short* rec) override;
    bool Draw(CDC* dc, CxTransform* t) override;
};

class CxEllipse : public CxObject {
public:
    CxEllipse() { m_iKind = kKindEllipse; }
    COLORREF m_crFill = 0, m_crLine = 0;
    int m_bFilled = 0;
    int m_iUnused = 0;
    // Form coordinates of the two points that bound a chord or arc; used only when m_bPartial is
    // set.
    double m_dStartX = 0, m_dEndX = 0, m_dStartY = 0, m_dEndY = 0;
    int m_bPartial = 0;

    bool ReadRecord(const short* rec) override;
    bool Draw(CDC* dc, CxTransform* t) override;
};

class CxPolygon : public CxObject {
public:
    CxPolygon() { m_iKind = kKindPolygon; }
    COLORREF m_crFill = 0, m_crLine = 0;
    int m_iLineWidth = 1;
    int m_bFilled = 0;
    int m_bEngraved = 0;
    // Vertex coordinates as read, index for index; both vectors must keep the same length as
    // m_vPoints.
    std::vector<int> m_vX, m_vY;
    // Pixel positions, rewritten by each Draw that gets past its checks.
    std::vector<POINT> m_vPoints;

    bool ReadRecord(const short* rec) override;
    bool Draw(CDC* dc, CxTransform* t) override;
    // Sets both colours, so fill and outline become indistinguishable.
    void SetColor(COLORREF c) override { m_crFill = m_crLine = c; }
};
