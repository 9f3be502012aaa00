# SPDX-License-Identifier: GPL-3.0-or-later
# Moran's test of regression_bench's n = 50, 100 and 200 sets (run it with
# TAVO_REGRESSION_DUMP=<folder>) through spdep's lm.morantest with the same row-standardised
# inverse-squared-distance weights, for the depth-1 residuals and the depth average.
#   Rscript bench/moran_peer.R <folder>
suppressPackageStartupMessages(library(spdep))
folder <- commandArgs(trailingOnly = TRUE)[1]
for (n in c(50, 100, 200)) {
  X <- as.matrix(read.csv(sprintf("%s/n%d_x.csv", folder, n), header = FALSE))
  Y <- as.matrix(read.csv(sprintf("%s/n%d_y.csv", folder, n), header = FALSE))
  ours <- unlist(read.csv(sprintf("%s/n%d_moran.csv", folder, n), header = FALSE))
  d2 <- outer(X[, 5], X[, 5], "-")^2 + outer(X[, 6], X[, 6], "-")^2
  W <- 1 / d2
  diag(W) <- 0
  lw <- mat2listw(W, style = "W")
  for (k in c(1, ncol(Y))) {
    fit <- lm(Y[, k] ~ X[, -1])
    t <- lm.morantest(fit, lw, alternative = "greater")
    cat(sprintf("n=%d depth %d: I %.7f (ours %.7f), E[I] %.7f (ours %.7f), Var[I] %.7f (ours %.7f), z %.4f, P(normal) %.4f\n",
                n, k, t$estimate[1], ours[2 + k], t$estimate[2], ours[1], t$estimate[3], ours[2],
                t$statistic, t$p.value))
  }
  secs <- system.time(for (r in 1:3) lm.morantest(fit, lw, alternative = "greater"))[["elapsed"]] / 3
  cat(sprintf("n=%d lm.morantest %.1f ms\n", n, secs * 1000))
}
