# engine/physics/MovingTriggers.cpp takes a moving trigger's fixture out of Box2D's broad phase by
# calling b2Fixture::DestroyProxies, a private member reached through an explicit template
# instantiation. That leans on Box2D 2.4.1's own layout (the member's name and signature, how the
# body makes proxies when it is switched on): another release may compile and still go wrong in play,
# so any other version is refused here.
set(BM_BOX2D_VERSION 2.4.1)
if(NOT box2d_VERSION VERSION_EQUAL BM_BOX2D_VERSION)
  if(box2d_VERSION)
    set(found "${box2d_VERSION}")
  else()
    set(found "of unknown version")
  endif()
  message(FATAL_ERROR "Box2D ${BM_BOX2D_VERSION} is needed (engine/physics/MovingTriggers.cpp relies on its private layout); found Box2D ${found} at ${box2d_DIR}")
endif()
