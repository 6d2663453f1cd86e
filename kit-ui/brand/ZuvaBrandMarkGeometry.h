/*
 * Holds the outline of the suite mark as compile-time data. paintSuiteMark() walks allPieces,
 * multiplies every corner by the target size over viewBoxSize and closes each polygon back to its
 * first corner, so the last corner must not repeat the first.
 */
#pragma once
// The suite mark: three angular pieces, each a closed polygon of eight corners in a 64 x 64 design space
// (origin top left, y down), drawn in this order.
#include <QPointF>
#include <array>

namespace zuva::ZuvaBrandMarkGeometry {

using Piece = std::array<QPointF, 8>;

// The divisor that turns design units into pixels, so it must change together with the
// coordinates. At a width of 32 the factor is 0.5, and x 31.95 lands at 15.975.
inline constexpr double viewBoxSize = 64;

// Piece always holds eight points: a corner left out would become (0, 0) and pull the outline to
// the origin.
inline constexpr Piece topRightPiece{{{31.95, 3.93},
                                      {46.21, 12.7},
                                      {46.21, 28.72},
                                      {60.73, 37.39},
                                      {49.34, 43.59},
                                      {34.02, 34.57},
                                      {34.07, 18.85},
                                      {20.96, 10.63}}};
inline constexpr Piece leftPiece{{{17.69, 12.39},
                                  {29.83, 19.8},
                                  {29.83, 34.67},
                                  {13.65, 44.25},
                                  {13.71, 59.01},
                                  {1.81, 51.66},
                                  {1.86, 38.05},
                                  {17.69, 28.47}}};
inline constexpr Piece bottomRightPiece{{{31.95, 38.1},
                                         {48.48, 47.98},
                                         {62.19, 40.27},
                                         {62.19, 51.66},
                                         {48.08, 60.07},
                                         {31.9, 50.8},
                                         {16.28, 59.62},
                                         {16.33, 47.27}}};
inline constexpr std::array<Piece, 3> allPieces{topRightPiece, leftPiece, bottomRightPiece};

}  // namespace zuva::ZuvaBrandMarkGeometry
