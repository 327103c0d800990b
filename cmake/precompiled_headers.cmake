# Heavy headers are compiled once per build tree and shared by every target of one kind. A target may
# only reuse a header compiled with its own flags, so each kind has its own small owner target, and
# the owners build without ccache: a cached header would carry the paths of the tree that made it.
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them, which shows a missing #include.

set(QUORVEL_PCH_CORE
  <algorithm> <functional> <map> <memory> <optional> <stdexcept> <string> <utility> <vector>
  <QCoreApplication> <QDateTime> <QList> <QNetworkAccessManager> <QNetworkReply> <QObject> <QString>
  <QStringList> <QTimer> <QCoro/QCoroNetworkReply> <QCoro/QCoroTask> <nlohmann/json.hpp>)
set(QUORVEL_PCH_WIDGETS ${QUORVEL_PCH_CORE}
  <QApplication> <QBoxLayout> <QLabel> <QPainter> <QPropertyAnimation> <QPushButton> <QWidget>)
set(QUORVEL_PCH_TESTS ${QUORVEL_PCH_WIDGETS} <gtest/gtest.h>)

set(QUORVEL_PCH_DUMMY "${CMAKE_BINARY_DIR}/quorvel_pch.cpp")
file(CONFIGURE OUTPUT "${QUORVEL_PCH_DUMMY}" CONTENT "")

# quorvel_pch_owner(NAME HEADERS <headers...> LIBS <libraries...>): an owner with these headers, built
# with the flags of targets that link these libraries.
function(quorvel_pch_owner name)
  cmake_parse_arguments(PCH "" "" "HEADERS;LIBS" ${ARGN})
  add_library(${name} OBJECT "${QUORVEL_PCH_DUMMY}")
  target_link_libraries(${name} PRIVATE ${PCH_LIBS})
  set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "" AUTOMOC OFF)
  target_precompile_headers(${name} PRIVATE ${PCH_HEADERS})
endfunction()

# Targets take a shared header with target_precompile_headers(<target> REUSE_FROM <owner>).
