// The integration path of the line plot: a straight segment P1 -> P2, or the circle around P1 through P2,
// with its drag state and the cursor that the line plot sets.
#pragma once

class CViewport;

class CFeaPath {
public:
    double m_dX1 = 0, m_dY1 = 0;  // segment start, or circle centre (metres)
    double m_dX2 = 0, m_dY2 = 0;  // segment end, or a point on the circle
    // Offsets of the two ends from the grab point while the path is dragged.
    double m_dGrabX1 = 0, m_dGrabY1 = 0, m_dGrabX2 = 0, m_dGrabY2 = 0;
    int m_iDragMode = 0;    // 0 none, 1 first point, 2 second point, 3 the whole path
    double m_dCursor = -1;  // metres from P1 (segment) or radians (circle); negative: none drawn

    double Length() const;
    void DrawSegment(CViewport* view) const;
    void DrawCircle(CViewport* view) const;
    // Sets the drag mode from a pixel point within 10 pixels of an end or of the path; 1 on a hit. An
    // unknown path type returns 0 and keeps the drag mode.
    int HitTest(CViewport* view, int px, int py, int pathType);
    // Dragging in world coordinates: the grab offsets at the grab point, then the ends that the drag mode
    // moves follow the point. A non-finite point is refused.
    void BeginDrag(double x, double y);
    void DragTo(double x, double y);
};
