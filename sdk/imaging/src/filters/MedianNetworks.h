#pragma once
// The sorting networks of the 3 x 3 and 5 x 5 medians, over any type with ordered < (a
// scalar or a GCC vector, lane by lane). Internal linkage, as FilterLoops_impl.h needs.

namespace zvk::ir::filters {
namespace {

// Ordered minimum and maximum, for scalars and vectors alike.
template <typename V>
[[gnu::always_inline]] inline V Min(V a, V b) {
  return b < a ? b : a;
}
template <typename V>
[[gnu::always_inline]] inline V Max(V a, V b) {
  return a < b ? b : a;
}

template <typename V>
[[gnu::always_inline]] inline void Sort2(V& a, V& b) {
  const V lo = Min(a, b);
  b = Max(a, b);
  a = lo;
}

template <int K, typename V>
[[gnu::always_inline]] inline void SortColumn(V* v) {
  if constexpr (K == 3) {
    Sort2(v[0], v[1]);
    Sort2(v[1], v[2]);
    Sort2(v[0], v[1]);
  } else {
    Sort2(v[0], v[1]);
    Sort2(v[3], v[4]);
    Sort2(v[2], v[4]);
    Sort2(v[2], v[3]);
    Sort2(v[0], v[3]);
    Sort2(v[0], v[2]);
    Sort2(v[1], v[4]);
    Sort2(v[1], v[3]);
    Sort2(v[1], v[2]);
  }
}

template <typename V>
[[gnu::always_inline]] inline V Median3(V a, V b, V c) {
  return Max(Min(a, b), Min(Max(a, b), c));
}

// c[o][r]: rank r of the sorted column at offset o. With the columns sorted, the median of
// the nine is the median of the largest low, the median middle and the smallest high.
template <typename V>
[[gnu::always_inline]] inline V SelectMedian3(const V (&c)[3][3]) {
  const V lo = Max(Max(c[0][0], c[1][0]), c[2][0]);
  const V hi = Min(Min(c[0][2], c[1][2]), c[2][2]);
  return Median3(lo, Median3(c[0][1], c[1][1], c[2][1]), hi);
}

// The 13th of 25 from five sorted columns: odd-even merges of the columns
// ((0 1) ((2 3) 4)), pruned to the comparisons that reach the middle output (generated;
// FilterLoops_test checks it on every 0-1 input, which by the 0-1 principle covers all).
template <typename V>
[[gnu::always_inline]] inline V SelectMedian5(const V (&c)[5][5]) {
  const V t0 = Min(c[0][0], c[1][0]);
  const V t1 = Max(c[0][0], c[1][0]);
  const V t2 = Min(c[0][4], c[1][4]);
  const V t3 = Max(c[0][4], c[1][4]);
  const V t4 = Min(t2, t1);
  const V t5 = Max(t2, t1);
  const V t6 = Min(c[0][2], c[1][2]);
  const V t7 = Max(c[0][2], c[1][2]);
  const V t8 = Min(t6, t4);
  const V t9 = Max(t6, t4);
  const V t10 = Min(t7, t5);
  const V t11 = Max(t7, t5);
  const V t12 = Min(c[0][1], c[1][1]);
  const V t13 = Max(c[0][1], c[1][1]);
  const V t14 = Min(c[0][3], c[1][3]);
  const V t15 = Max(c[0][3], c[1][3]);
  const V t16 = Min(t14, t13);
  const V t17 = Max(t14, t13);
  const V t18 = Min(t12, t8);
  const V t19 = Max(t12, t8);
  const V t20 = Min(t16, t9);
  const V t21 = Max(t16, t9);
  const V t22 = Min(t17, t10);
  const V t23 = Max(t17, t10);
  const V t24 = Min(t15, t11);
  const V t25 = Max(t15, t11);
  const V t26 = Min(c[2][0], c[3][0]);
  const V t27 = Max(c[2][0], c[3][0]);
  const V t28 = Min(c[2][4], c[3][4]);
  const V t29 = Max(c[2][4], c[3][4]);
  const V t30 = Min(t28, t27);
  const V t31 = Max(t28, t27);
  const V t32 = Min(c[2][2], c[3][2]);
  const V t33 = Max(c[2][2], c[3][2]);
  const V t34 = Min(t32, t30);
  const V t35 = Max(t32, t30);
  const V t36 = Min(t33, t31);
  const V t37 = Max(t33, t31);
  const V t38 = Min(c[2][1], c[3][1]);
  const V t39 = Max(c[2][1], c[3][1]);
  const V t40 = Min(c[2][3], c[3][3]);
  const V t41 = Max(c[2][3], c[3][3]);
  const V t42 = Min(t40, t39);
  const V t43 = Max(t40, t39);
  const V t44 = Min(t38, t34);
  const V t45 = Max(t38, t34);
  const V t46 = Min(t42, t35);
  const V t47 = Max(t42, t35);
  const V t48 = Min(t43, t36);
  const V t49 = Max(t43, t36);
  const V t50 = Min(t41, t37);
  const V t51 = Max(t41, t37);
  const V t52 = Min(t26, c[4][0]);
  const V t53 = Max(t26, c[4][0]);
  const V t54 = Min(t51, t53);
  const V t55 = Max(t51, t53);
  const V t56 = Min(t47, c[4][4]);
  const V t57 = Max(t47, c[4][4]);
  const V t58 = Min(t56, t54);
  const V t59 = Max(t56, t54);
  const V t60 = Min(t57, t55);
  const V t61 = Max(t57, t55);
  const V t62 = Min(t45, c[4][2]);
  const V t63 = Max(t45, c[4][2]);
  const V t64 = Min(t49, t63);
  const V t65 = Max(t49, t63);
  const V t66 = Min(t62, t58);
  const V t67 = Max(t62, t58);
  const V t68 = Min(t64, t59);
  const V t69 = Max(t64, t59);
  const V t70 = Min(t65, t60);
  const V t71 = Max(t65, t60);
  const V t72 = Min(t44, c[4][1]);
  const V t73 = Max(t44, c[4][1]);
  const V t74 = Min(t29, t73);
  const V t75 = Max(t29, t73);
  const V t76 = Min(t48, t74);
  const V t77 = Max(t48, t74);
  const V t78 = Min(t46, c[4][3]);
  const V t79 = Max(t46, c[4][3]);
  const V t80 = Min(t50, t79);
  const V t81 = Max(t50, t79);
  const V t82 = Min(t78, t76);
  const V t83 = Max(t78, t76);
  const V t84 = Min(t80, t77);
  const V t85 = Max(t80, t77);
  const V t86 = Min(t81, t75);
  const V t87 = Max(t81, t75);
  const V t88 = Min(t72, t66);
  const V t89 = Max(t72, t66);
  const V t90 = Min(t82, t67);
  const V t91 = Max(t82, t67);
  const V t92 = Min(t83, t68);
  const V t93 = Max(t83, t68);
  const V t94 = Min(t84, t69);
  const V t95 = Max(t84, t69);
  const V t96 = Min(t85, t70);
  const V t97 = Max(t85, t70);
  const V t98 = Min(t86, t71);
  const V t99 = Max(t86, t71);
  const V t100 = Min(t87, t61);
  const V t103 = Max(t0, t52);
  const V t104 = Min(t25, t95);
  const V t107 = Max(t104, t103);
  const V t109 = Max(t21, t91);
  const V t110 = Min(t99, t109);
  const V t114 = Min(t110, t107);
  const V t119 = Max(t19, t89);
  const V t120 = Min(t97, t119);
  const V t122 = Min(t23, t93);
  const V t127 = Max(t122, t120);
  const V t135 = Max(t127, t114);
  const V t143 = Max(t18, t88);
  const V t144 = Min(t3, t96);
  const V t147 = Max(t144, t143);
  const V t149 = Max(t22, t92);
  const V t150 = Min(t100, t149);
  const V t154 = Min(t150, t147);
  const V t159 = Max(t20, t90);
  const V t160 = Min(t98, t159);
  const V t162 = Min(t24, t94);
  const V t165 = Max(t162, t160);
  const V t172 = Min(t165, t154);
  const V t189 = Max(t172, t135);
  return t189;
}

}  // namespace
}  // namespace zvk::ir::filters
