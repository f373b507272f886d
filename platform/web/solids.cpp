// The two GLUT solids the show draws, in immediate mode with a normal per face: a cube of the
// given side and an icosahedron of radius 1, both centred on the origin, faces wound
// counter-clockwise seen from outside.
#include <GL/freeglut.h>
#include <cmath>

extern "C" void glutSolidCube(double size) {
    // The corners, and each face's corners in the order GLUT draws them: a quad splits at the
    // diagonal from its first corner, and a sphere-mapped face near the eye shows which one.
    static const float corners[8][3] = {{1, 1, 1},   {-1, 1, 1},  {-1, -1, 1}, {1, -1, 1},
                                        {1, -1, -1}, {1, 1, -1},  {-1, 1, -1}, {-1, -1, -1}};
    static const struct { float n[3]; int c[4]; } faces[6] = {
        {{0, 0, 1}, {0, 1, 2, 3}},  {{1, 0, 0}, {0, 3, 4, 5}},  {{0, 1, 0}, {0, 5, 6, 1}},
        {{-1, 0, 0}, {1, 6, 7, 2}}, {{0, -1, 0}, {7, 4, 3, 2}}, {{0, 0, -1}, {4, 7, 6, 5}},
    };
    float h = (float)size / 2;
    glBegin(GL_QUADS);
    for (const auto &f : faces) {
        glNormal3f(f.n[0], f.n[1], f.n[2]);
        for (int c : f.c) glVertex3f(h * corners[c][0], h * corners[c][1], h * corners[c][2]);
    }
    glEnd();
}

// Vertices on the x axis and two rings of five at x = +-1/sqrt(5), the lower turned by 36
// degrees; the faces are the triples of vertices an edge apart.
extern "C" void glutSolidIcosahedron() {
    float p[12][3];
    const double x = 1 / std::sqrt(5.0), r = 2 / std::sqrt(5.0);
    p[0][0] = 1, p[0][1] = p[0][2] = 0;
    p[11][0] = -1, p[11][1] = p[11][2] = 0;
    for (int i = 0; i < 5; i++) {
        double a = i * 2 * M_PI / 5, b = a + M_PI / 5;
        p[1 + i][0] = (float)x, p[1 + i][1] = (float)(r * std::cos(a)), p[1 + i][2] = (float)(r * std::sin(a));
        p[6 + i][0] = (float)-x, p[6 + i][1] = (float)(r * std::cos(b)), p[6 + i][2] = (float)(r * std::sin(b));
    }
    auto apart = [&](int i, int j) {
        float d = 0;
        for (int k = 0; k < 3; k++) d += (p[i][k] - p[j][k]) * (p[i][k] - p[j][k]);
        return std::fabs(d - 16 / (10 + 2 * std::sqrt(5.0))) < 1e-3;  // the edge's length, squared
    };
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < 12; i++)
        for (int j = i + 1; j < 12; j++)
            for (int k = j + 1; k < 12; k++) {
                if (!apart(i, j) || !apart(j, k) || !apart(i, k)) continue;
                float e1[3], e2[3], n[3], c[3];
                for (int q = 0; q < 3; q++) {
                    e1[q] = p[j][q] - p[i][q], e2[q] = p[k][q] - p[i][q];
                    c[q] = (p[i][q] + p[j][q] + p[k][q]) / 3;
                }
                n[0] = e1[1] * e2[2] - e1[2] * e2[1], n[1] = e1[2] * e2[0] - e1[0] * e2[2], n[2] = e1[0] * e2[1] - e1[1] * e2[0];
                bool outward = n[0] * c[0] + n[1] * c[1] + n[2] * c[2] > 0;
                float l = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
                glNormal3f(c[0] / l, c[1] / l, c[2] / l);
                glVertex3fv(p[i]);
                glVertex3fv(outward ? p[j] : p[k]);
                glVertex3fv(outward ? p[k] : p[j]);
            }
    glEnd();
}
