# The hero rig's tests load the heroine's sheets from the data tree.
if(TARGET test_view)
  add_dependencies(test_view data)
endif()
